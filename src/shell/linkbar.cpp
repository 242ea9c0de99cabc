#include "shell/linkbar.h"

#include "shell/appicon.h"
#include "shell/linkopener.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

LinkBar::LinkBar(const WebLinks& links, QWidget* parent) : QFrame(parent), m_links(links) {
    setObjectName(QStringLiteral("linkBar"));
    setStyleSheet(QStringLiteral("QFrame#linkBar { background-color: #1f5f8b; border-radius: 3px; }"
                                 "QFrame#linkBar QLabel { color: white; }"));

    m_tutorial = new QLabel(QStringLiteral("查看新增发票视频教程"), this);
    m_tutorial->setObjectName(QStringLiteral("Label32"));
    m_tutorial->setToolTip(links.newInvoiceTutorial.isEmpty()
                               ? QStringLiteral("尚未设置教程网址（hemlun.ini）")
                               : links.newInvoiceTutorial);
    setLabelColour(plain());

    m_contact = new QLabel(this);
    m_contact->setObjectName(QStringLiteral("Image2"));
    m_contact->setPixmap(QIcon(QStringLiteral(":/icons/contact.svg")).pixmap(22, 22));
    m_contact->setCursor(Qt::SizeAllCursor);
    m_contact->setToolTip(links.contactPage.isEmpty() ? QStringLiteral("尚未设置联系网址（hemlun.ini）")
                                                      : links.contactPage);
    auto* contactCaption = new QLabel(QStringLiteral("QQ号联系"), this);
    contactCaption->setObjectName(QStringLiteral("Label33"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image3"));
    picture->setPixmap(appIcon().pixmap(22, 22));
    picture->setCursor(Qt::SizeAllCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(picture);
    layout->addWidget(m_tutorial);
    layout->addStretch();
    layout->addWidget(m_contact);
    layout->addWidget(contactCaption);

    m_tutorial->installEventFilter(this);
    m_contact->installEventFilter(this);
    resetHoverOver(this);
}

void LinkBar::resetHoverOver(QWidget* area) {
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

void LinkBar::setLabelColour(const QColor& colour) {
    // A sheet of its own, so the window skin cannot take the colour away.
    m_tutorial->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name()));
}

bool LinkBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool leftRelease =
        type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (watched == m_tutorial) {
        if (type == QEvent::Enter)
            setLabelColour(highlight());
        else if (leftRelease)
            openAddress(m_links.newInvoiceTutorial);
    } else if (watched == m_contact) {
        if (leftRelease)
            openAddress(m_links.contactPage);
    } else if (type == QEvent::MouseMove || type == QEvent::Enter) {
        setLabelColour(plain());
    }
    return false;
}
