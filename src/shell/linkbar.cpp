/*
 * Builds the main window's link strip from its own copy of the WebLinks. The row holds the
 * program's picture, the tutorial label, a stretch, and the contact picture with its caption, so
 * the contact pair sits at the right. The tutorial label opens its address through its clicked
 * signal. The two pictures are plain labels, so their clicks reach this object's eventFilter,
 * which opens the matching stored address through openAddress.
 */
#include "shell/linkbar.h"

#include "shell/appicon.h"
#include "shell/linkopener.h"
#include "ui/dialogs.h"
#include "ui/hoverlinklabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

LinkBar::LinkBar(const WebLinks& links, QWidget* parent) : QFrame(parent), m_links(links) {
    setObjectName(QStringLiteral("linkBar"));
    // The selectors are scoped by the object name linkBar, so the blue background and white text
    // apply only to this frame and the labels inside it.
    setStyleSheet(QStringLiteral("QFrame#linkBar { background-color: #1f5f8b; border-radius: 3px; }"
                                 "QFrame#linkBar QLabel { color: white; }"));

    m_tutorial = new HoverLinkLabel(QStringLiteral("查看新增发票视频教程"), this);
    m_tutorial->setObjectName(QStringLiteral("Label32"));
    m_tutorial->setToolTip(links.newInvoiceTutorial);
    // The lambda reads m_links when the click happens, not the constructor's argument, so it keeps
    // working after the caller's WebLinks is gone.
    connect(m_tutorial, &HoverLinkLabel::clicked, this, [this] { openAddress(m_links.newInvoiceTutorial); });

    m_contact = new QLabel(this);
    m_contact->setObjectName(QStringLiteral("Image2"));
    m_contact->setPixmap(QIcon(QStringLiteral(":/icons/contact.svg")).pixmap(22, 22));
    m_contact->setCursor(Qt::SizeAllCursor);
    m_contact->setToolTip(links.contactPage);
    auto* contactCaption = new QLabel(QStringLiteral("QQ号联系"), this);
    contactCaption->setObjectName(QStringLiteral("Label33"));

    // The program's picture leads to its home page; without one it is only a picture, and its
    // pointer does not suggest otherwise.
    auto* picture = m_picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image3"));
    picture->setPixmap(appIcon().pixmap(22, 22));
    if (links.homepage.isEmpty()) {
        picture->setToolTip(kAppTitle);
    } else {
        picture->setCursor(Qt::SizeAllCursor);
        picture->setToolTip(links.homepage);
        // The filter is installed only when there is a homepage, so eventFilter's picture branch
        // never runs with an empty address.
        picture->installEventFilter(this);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(picture);
    layout->addWidget(m_tutorial);
    layout->addStretch();
    layout->addWidget(m_contact);
    layout->addWidget(contactCaption);

    // A link with nowhere to go is not offered: each shows once hemlun.ini gives it an address.
    m_tutorial->setVisible(!links.newInvoiceTutorial.trimmed().isEmpty());
    const bool contact = !links.contactPage.trimmed().isEmpty();
    m_contact->setVisible(contact);
    contactCaption->setVisible(contact);

    // This is installed even when the contact picture is hidden; a hidden label receives no
    // clicks, so nothing opens.
    m_contact->installEventFilter(this);
    // The strip itself is the first area where the pointer ends the tutorial label's highlight.
    resetHoverOver(this);
}

void LinkBar::resetHoverOver(QWidget* area) {
    m_tutorial->resetHoverOver(area);
}

// Only a left-button release opens an address. Returning false in every case lets the labels still
// handle the event themselves.
bool LinkBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == m_contact)
        openAddress(m_links.contactPage);
    else if (watched == m_picture)
        openAddress(m_links.homepage);
    return false;
}
