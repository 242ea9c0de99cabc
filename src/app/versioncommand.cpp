#include "app/versioncommand.h"

#include <QTextStream>

namespace versioncommand {

bool isVersionCommand(const QStringList& arguments) {
    return arguments.contains(QLatin1String("--version"));
}

int run() {
    QTextStream(stdout) << "Hemlun " << HEMLUN_VERSION << '\n';
    return 0;
}

} // namespace versioncommand
