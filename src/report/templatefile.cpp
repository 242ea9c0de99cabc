#include "report/templatefile.h"

#include "base/outputfile.h"
#include "base/savefile.h"
#include "report/templatecodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace report {

Result<ReportTemplate> readTemplateFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("找不到模板文件：%1").arg(shown));
    // Checked before opening: opening a named pipe would wait for a writer for ever.
    if (!info.isFile())
        return Status::failure(QStringLiteral("模板文件不是普通文件，无法读取：%1").arg(shown));
    const QString tooLarge = QStringLiteral("模板文件过大（超过 %1 MB），无法读取：%2")
                                 .arg(kMaxTemplateBytes / (1024 * 1024))
                                 .arg(shown);
    if (info.size() > kMaxTemplateBytes)
        return Status::failure(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("模板文件无法读取：%1（%2）").arg(shown, file.errorString()));
    // The size reported is not trusted: read one byte past the limit to notice a longer file.
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Status::failure(QStringLiteral("模板文件无法读取：%1（%2）").arg(shown, file.errorString()));
    if (bytes.size() > kMaxTemplateBytes)
        return Status::failure(tooLarge);
    Result<ReportTemplate> tpl = templateFromJson(bytes);
    if (!tpl)
        return Status::failure(QStringLiteral("模板文件有误：%1\n%2").arg(shown, tpl.error()));
    return tpl;
}

Status writeTemplateFile(const QString& path, const ReportTemplate& tpl) {
    const QString shown = QDir::toNativeSeparators(path);
    if (Status s = checkTemplate(tpl); !s)
        return Status::failure(s.kind(), QStringLiteral("模板有误，未保存：%1\n%2").arg(shown, s.error()));
    // Written where a link leads, and never renamed over a device or a pipe.
    Result<outputfile::Target> target = outputfile::check(path, {});
    if (!target)
        return Status::failure(QStringLiteral("模板文件无法保存：%1（%2）").arg(shown, target.error()));
    SaveFile file(target->path);
    if (!file.open())
        return Status::failure(QStringLiteral("模板文件无法保存：%1（%2）").arg(shown, file.errorString()));
    const QByteArray bytes = templateToJson(tpl);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Status::failure(QStringLiteral("模板文件无法保存：%1（%2）").arg(shown, file.errorString()));
    return Status::success();
}

} // namespace report
