/*
 * Makes zh_CN the default locale and installs Qt's qtbase Chinese catalogue, then a small
 * translator for the file-icon-provider captions that catalogue lacks. Both translators are
 * children of the application object. The locale is set before loading, so it stays Chinese even
 * when the load fails.
 */
#include "ui/chineselocale.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts Qt's own file dialogs show that its Chinese translation leaves in English (the kinds of
// entry in the file list: "Folder", "Drive" …).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // This translator loads no catalogue file, so this override keeps it from reporting itself
    // empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        // An empty QString makes Qt go on to qtbase, and since this translator is installed later,
        // it is asked first.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("文件夹")}, {"Drive", QStringLiteral("驱动器")},
            {"File", QStringLiteral("文件")},     {"%1 File", QStringLiteral("%1 文件")},
            {"Alias", QStringLiteral("替身")},    {"Shortcut", QStringLiteral("快捷方式")},
            {"Unknown", QStringLiteral("未知")}};
        // "%1 File" gives "%1 文件", whose %1 the caller still fills; an unlisted text gives empty.
        return texts.value(QByteArray(sourceText));
    }
};

} // namespace

bool installChineseTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are not in %s; install qt6-translations-l10n",
                 qPrintable(folder));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    return true;
}
