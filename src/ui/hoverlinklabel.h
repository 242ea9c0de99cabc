#pragma once

#include <QColor>
#include <QLabel>

// A caption that works as a link on a dark strip: drawn yellow while the pointer is over it and
// white again once the pointer moves over one of the areas handed to resetHoverOver (the label
// itself does not turn back on leaving). A left click emits clicked().
class HoverLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit HoverLinkLabel(const QString& text, QWidget* parent = nullptr);

    // The pointer moving over `area` ends the highlight.
    void resetHoverOver(QWidget* area);

    static QColor highlight() { return QColor(255, 246, 0); }
    static QColor plain() { return QColor(255, 255, 255); }

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setColour(const QColor& colour);
};
