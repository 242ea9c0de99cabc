/*
 * Keeps one opener for the whole process: a function-local desktop opener unless install set
 * another. openAddress turns a typed address into a URL and hands it to whichever opener is
 * current.
 */
#include "shell/linkopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopOpener final : public LinkOpener {
public:
    void open(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

LinkOpener* installed = nullptr;

} // namespace

LinkOpener& LinkOpener::current() {
    static DesktopOpener desktop;
    return installed ? *installed : desktop;
}

void LinkOpener::install(LinkOpener* opener) {
    installed = opener;
}

bool openAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    // fromUserInput completes a bare host name into a full URL; input it cannot turn into a valid
    // URL opens nothing and gives false.
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid())
        return false;
    LinkOpener::current().open(url);
    return true;
}
