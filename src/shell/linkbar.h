#pragma once

#include "shell/weblinks.h"

#include <QFrame>

class HoverLinkLabel;
class QLabel;

// The main window's strip of links: Label32 "查看新增发票视频教程" (the new-invoice tutorial), the
// messenger picture Image2 (the contact page) beside "QQ号联系", and the program's picture Image3,
// a link to web/homepage when one is set and a plain picture otherwise. A link whose address
// hemlun.ini leaves empty is hidden. Label32
// turns yellow under the pointer and white again when the pointer moves over the strip itself or an
// area handed to resetHoverOver (the invoice frame, the bare window); the pointer is the four-way
// arrow over the pictures.
class LinkBar : public QFrame {
    Q_OBJECT
public:
    explicit LinkBar(const WebLinks& links, QWidget* parent = nullptr);

    // The pointer moving over `area` ends the highlight of Label32.
    void resetHoverOver(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WebLinks m_links;
    HoverLinkLabel* m_tutorial = nullptr;
    QLabel* m_contact = nullptr;
    QLabel* m_picture = nullptr;
};
