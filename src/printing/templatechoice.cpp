#include "printing/templatechoice.h"

#include <QDir>

namespace printing {

const QStringList& templateFiles() {
    static const QStringList files = {QStringLiteral("84.grf"), QStringLiteral("84t.grf"),
                                      QStringLiteral("108.grf"), QStringLiteral("108t.grf"),
                                      kListTemplateFile};
    return files;
}

QString invoiceTemplateFile(hemlun::CipherVersion version, const PrintFlags& flags) {
    const bool oneLine = isOn(flags, OptCheckCodeOneLine);
    if (version == hemlun::CipherVersion::V84)
        return oneLine ? QStringLiteral("84.grf") : QStringLiteral("84t.grf");
    return oneLine ? QStringLiteral("108.grf") : QStringLiteral("108t.grf");
}

QString templatePath(const QString& templateFolder, const QString& fileName) {
    return QDir(templateFolder).filePath(fileName);
}

} // namespace printing
