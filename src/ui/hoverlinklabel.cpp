/*
 * Turns the label yellow on Enter and white when the pointer moves over a watched area; a left
 * release inside the label emits clicked().
 */
#include "ui/hoverlinklabel.h"

#include <QEvent>
#include <QMouseEvent>

HoverLinkLabel::HoverLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setColour(plain());
}

void HoverLinkLabel::resetHoverOver(QWidget* area) {
    // Tracking makes the area send MouseMove without a button held.
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

void HoverLinkLabel::setColour(const QColor& colour) {
    // A sheet of its own, so the window skin cannot take the colour away.
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colour.name()));
}

bool HoverLinkLabel::event(QEvent* event) {
    if (event->type() == QEvent::Enter)
        setColour(highlight());
    else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
             rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        emit clicked();
    return QLabel::event(event);
}

bool HoverLinkLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter))
        setColour(plain());
    // Returning false leaves every event to the watched area.
    return false;
}
