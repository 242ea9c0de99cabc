#include "pricing/wholeentrycombo.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

WholeEntryCombo::WholeEntryCombo(QWidget* parent) : QComboBox(parent) {
    view()->setTextElideMode(Qt::ElideNone);
    connect(view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (view()->isVisible())
            widenForRowsInView();
    });
}

void WholeEntryCombo::showPopup() {
    // The list opens with the current entry somewhere in view: the rows that can show with it are
    // measured before it takes its width.
    const int current = std::max(0, currentIndex());
    view()->setMinimumWidth(0);
    widenFor(current - maxVisibleItems(), current + maxVisibleItems());
    QComboBox::showPopup();
}

void WholeEntryCombo::widenFor(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(row)));
    int width = widest + 2 * view()->frameWidth() + view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                4 * metrics.averageCharWidth();
    if (const QScreen* shownOn = screen())
        width = std::min(width, shownOn->availableGeometry().width());
    if (width <= view()->minimumWidth())
        return;
    view()->setMinimumWidth(width);
    // Once open, the list's frame is sized already: it grows with the view, keeping its left edge.
    QWidget* frame = view()->parentWidget();
    if (frame && frame->isVisible() && view()->width() < width)
        frame->resize(frame->width() + width - view()->width(), frame->height());
}

void WholeEntryCombo::widenForRowsInView() {
    const int first = view()->indexAt(QPoint(0, 0)).row();
    const int last = view()->indexAt(QPoint(0, view()->viewport()->height() - 1)).row();
    widenFor(first, last < 0 ? count() - 1 : last);
}
