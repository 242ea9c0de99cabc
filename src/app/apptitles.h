#pragma once

#include <QString>

// The version text of this release and the main window's title built from it. The
// login window makes its own title from the version text it is given.
namespace apptitles {

inline const QString kReleaseText = QStringLiteral(HEMLUN_RELEASE_TEXT);

// The main window's title: the release, then the maker's web address and contact when configured;
// without an address it names none rather than ending in an empty "网址：".
inline QString mainWindowTitle(const QString& releaseText, const QString& homepage, const QString& contact) {
    QString title =
        QStringLiteral("Hemlun票据打印管理系统  ") + releaseText + QStringLiteral("最新版  Hemlun软件");
    if (!homepage.trimmed().isEmpty())
        title += QStringLiteral(" 网址：") + homepage.trimmed();
    if (!contact.trimmed().isEmpty())
        title += QStringLiteral("  ") + contact.trimmed();
    return title;
}

} // namespace apptitles
