/*
 * Builds a dialog with one rich-text label per page, then a close button. Each label shows its
 * page's heading and either a clickable address or a note naming the setting key that still needs
 * an address.
 */
#include "shell/webpagewindow.h"

#include "shell/linkopener.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString pageText(const WebPageWindow::Page& page) {
    QString html = QStringLiteral("<p><b>%1</b></p>").arg(page.heading.toHtmlEscaped());
    const QString address = page.address.trimmed();
    if (address.isEmpty()) {
        html += QStringLiteral("<p>尚未设置网页地址。可在数据文件夹的 hemlun.ini 中设置 %1。</p>")
                    .arg(page.settingKey.toHtmlEscaped());
        return html;
    }
    const QString url = QUrl::fromUserInput(address).toString(QUrl::FullyEncoded);
    html += QStringLiteral("<p>本软件不内嵌网页浏览器，请点击下面的地址，在系统浏览器中打开：</p>"
                           "<p><a href=\"%1\">%2</a></p>")
                .arg(url.toHtmlEscaped(), address.toHtmlEscaped());
    return html;
}

} // namespace

WebPageWindow::WebPageWindow(const QString& name, const QList<Page>& pages, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(name);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < pages.size(); ++i) {
        auto* area = new QLabel(pageText(pages.at(i)), this);
        area->setObjectName(QStringLiteral("WebBrowser%1").arg(i + 1));
        area->setTextFormat(Qt::RichText);
        area->setWordWrap(true);
        area->setFrameShape(QFrame::StyledPanel);
        area->setMargin(12);
        area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        area->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // With external links off, each click goes through openAddress and the installed opener
        // instead of straight to the desktop.
        area->setOpenExternalLinks(false);
        connect(area, &QLabel::linkActivated, this, [](const QString& link) { openAddress(link); });
        // A stretch of 1 lets the page areas share any extra height; the close button below is
        // added with a stretch of 0.
        layout->addWidget(area, 1);
    }
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The height grows by 130 per page plus 60: one page gives 560×190, two pages 560×320.
    resize(560, 130 * int(pages.size()) + 60);
}
