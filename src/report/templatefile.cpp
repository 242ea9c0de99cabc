#include "report/templatefile.h"

#include "report/templatecodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace report {
namespace {

// Far above any real template (the form artwork is a few tens of kilobytes); guards against
// reading a wrong, huge file into memory.
constexpr qint64 kMaxTemplateBytes = 64 * 1024 * 1024;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

std::optional<ReportTemplate> readTemplateFile(const QString& path, QString* error) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.exists()) {
        setError(error, QStringLiteral("找不到模板文件：%1").arg(shown));
        return std::nullopt;
    }
    if (file.size() > kMaxTemplateBytes) {
        setError(error, QStringLiteral("模板文件过大，无法读取：%1").arg(shown));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("模板文件无法读取：%1（%2）").arg(shown, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("模板文件无法读取：%1（%2）").arg(shown, file.errorString()));
        return std::nullopt;
    }
    QString fault;
    auto tpl = templateFromJson(bytes, &fault);
    if (!tpl)
        setError(error, QStringLiteral("模板文件有误：%1\n%2").arg(shown, fault));
    return tpl;
}

bool writeTemplateFile(const QString& path, const ReportTemplate& tpl, QString* error) {
    const QString shown = QDir::toNativeSeparators(path);
    const QString fault = checkTemplate(tpl);
    if (!fault.isEmpty()) {
        setError(error, QStringLiteral("模板有误，未保存：%1\n%2").arg(shown, fault));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("模板文件无法保存：%1（%2）").arg(shown, file.errorString()));
        return false;
    }
    const QByteArray bytes = templateToJson(tpl);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("模板文件无法保存：%1（%2）").arg(shown, file.errorString()));
        return false;
    }
    return true;
}

} // namespace report
