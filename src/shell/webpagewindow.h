#pragma once

#include <QDialog>
#include <QPair>

// A window for the maker's web pages: 软件问题反馈 with one page, 更新明细 with two. The program
// embeds no web engine, so each page area (WebBrowser1, WebBrowser2) shows its address as a link
// that opens in the desktop's browser; an address not yet set in hemlun.ini is said so.
class WebPageWindow : public QDialog {
    Q_OBJECT
public:
    struct Page {
        QString heading; // what the page holds, above its link
        QString address;
        QString settingKey; // where hemlun.ini keeps the address, named when it is empty
    };

    // `name` is both the window's name and its title.
    WebPageWindow(const QString& name, const QList<Page>& pages, QWidget* parent = nullptr);
};
