/*
 * Chooses which of a folder's fixed template files an invoice job loads and forms template paths.
 * The invoice version and the one-line check-code flag select one of four names, and
 * QFileInfo::isSymLink refuses links.
 */
#include "printing/templatechoice.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

const QStringList& templateFiles() {
    static const QStringList files = {QStringLiteral("84.grf"), QStringLiteral("84t.grf"),
                                      QStringLiteral("108.grf"), QStringLiteral("108t.grf"),
                                      kListTemplateFile};
    return files;
}

QString invoiceTemplateFile(hemlun::CipherVersion version, const PrintFlags& flags) {
    const bool oneLine = isOn(flags, OptCheckCodeOneLine);
    // Only V84 picks the 84 files; every other version gets 108, e.g. V108 with position 10 off
    // gives "108t.grf".
    if (version == hemlun::CipherVersion::V84)
        return oneLine ? QStringLiteral("84.grf") : QStringLiteral("84t.grf");
    return oneLine ? QStringLiteral("108.grf") : QStringLiteral("108t.grf");
}

Status refuseLink(const QString& path, const QString& what) {
    if (QFileInfo(path).isSymLink())
        return Status::failure(
            QStringLiteral("%1“%2”是一个链接，不能使用。").arg(what, QDir::toNativeSeparators(path)));
    return Status::success();
}

Result<QString> templatePath(const QString& templateFolder, const QString& fileName) {
    // Only joins the path; whether the file exists is not checked here.
    const QString path = QDir(templateFolder).filePath(fileName);
    if (Status s = refuseLink(path, QStringLiteral("模板文件")); !s)
        return s;
    return path;
}

} // namespace printing
