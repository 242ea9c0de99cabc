#include "printing/templatechoice.h"

#include <QDir>

namespace printing {

QString invoiceTemplateFile(const QString& version, const PrintFlags& flags) {
    const bool oneLine = isOn(flags, OptCheckCodeOneLine);
    if (version == QLatin1String("84"))
        return oneLine ? QStringLiteral("84.grf") : QStringLiteral("84t.grf");
    if (version == QLatin1String("108"))
        return oneLine ? QStringLiteral("108.grf") : QStringLiteral("108t.grf");
    return QStringLiteral("108t.grf");
}

QString templatePath(const QString& templateFolder, const QString& fileName) {
    return QDir(templateFolder).filePath(fileName);
}

} // namespace printing
