#include "app/versioncommand.h"

#include "app/apptitles.h"

#include <QTextStream>

namespace versioncommand {

bool isVersionCommand(const QStringList& arguments) {
    return arguments.contains(QLatin1String("--version"));
}

int run() {
    // The release text the windows show, so that both name the same version.
    QTextStream(stdout) << QStringLiteral("Hemlun ") << apptitles::kReleaseText << '\n';
    return 0;
}

} // namespace versioncommand
