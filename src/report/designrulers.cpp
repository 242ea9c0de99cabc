/*
 * Paints a millimetre ruler for the design view, repainted whenever the view emits
 * geometryChanged. It keeps no position of its own: each paint reads the view's scale and where
 * the page's 0 mm lands on screen, so the ruler follows scroll and zoom. It shades the page's
 * extent, and the selection's extent when something is selected, then draws ticks and labels from
 * that origin.
 */
#include "report/designrulers.h"

#include "report/designdocument.h"
#include "report/designview.h"

#include <QPainter>

namespace report {

DesignRuler::DesignRuler(Qt::Orientation orientation, DesignView& view, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_view(view) {
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("designTopRuler")
                                                : QStringLiteral("designLeftRuler"));
    setToolTip(QStringLiteral("标尺（毫米）"));
    // qOverload picks the argument-free update(), because QWidget::update is overloaded.
    connect(&view, &DesignView::geometryChanged, this, qOverload<>(&QWidget::update));
}

void DesignRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const bool across = m_orientation == Qt::Horizontal;
    const double ppm = m_view.pixelsPerMm();
    // The view pixel of the page's 0 mm. Ticks lie at origin + mm × ppm, so positions left of or
    // above the page read as negative millimetres.
    const double origin = across ? m_view.mmToView(QPointF(0, 0)).x() : m_view.mmToView(QPointF(0, 0)).y();
    const QSizeF page = m_view.document().reportTemplate().pageSizeMm;
    const double pageMm = across ? page.width() : page.height();
    const int length = across ? width() : height();

    // The page's extent in white, the selection's in blue.
    auto band = [&](double fromMm, double toMm, const QColor& color) {
        const double a = origin + fromMm * ppm;
        const double b = origin + toMm * ppm;
        painter.fillRect(across ? QRectF(a, 0, b - a, height()) : QRectF(0, a, width(), b - a), color);
    };
    band(0, pageMm, Qt::white);
    if (!m_view.document().selection().isEmpty()) {
        const QRectF selected = m_view.selectionExtentMm();
        band(across ? selected.left() : selected.top(), across ? selected.right() : selected.bottom(),
             QColor(160, 200, 255));
    }

    // Ticks: every millimetre when they are at least 3 px apart, else every 5 or 10.
    const int step = ppm >= 3 ? 1 : (ppm * 5 >= 3 ? 5 : 10);
    // Labels are at least 24 px apart. At 2 px/mm, 10 mm is only 20 px, so labels fall every 50 mm
    // (100 px). At 0.4 px/mm both tests fail and labels fall every 100 mm.
    const int labelStep = ppm * 10 >= 24 ? 10 : (ppm * 50 >= 24 ? 50 : 100);
    // Rounded down to a multiple of step so the ticks stay on whole 5 or 10 mm marks. For example,
    // origin 30 px, ppm 4 and step 1 give −7.5, which floors to −8.
    const int first = int(std::floor(-origin / ppm / step)) * step;
    const int last = int(std::ceil((length - origin) / ppm));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(palette().windowText().color());
    for (int mm = first; mm <= last; mm += step) {
        // A whole pixel plus 0.5, so a one-pixel pen covers exactly one pixel column.
        const double at = std::round(origin + mm * ppm) + 0.5;
        // With kThickness 22, ticks are 11 px every 10 mm, 7 px every 5 mm and 4 px otherwise.
        const int tick = mm % 10 == 0 ? kThickness / 2 : (mm % 5 == 0 ? kThickness / 3 : kThickness / 5);
        if (across)
            painter.drawLine(QPointF(at, kThickness - tick), QPointF(at, kThickness));
        else
            painter.drawLine(QPointF(kThickness - tick, at), QPointF(kThickness, at));
        if (mm % labelStep == 0) {
            const QString text = QString::number(mm);
            if (across)
                painter.drawText(QPointF(at + 2, 10), text);
            else
                painter.drawText(QRectF(1, at + 1, kThickness - 2, 10), Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    painter.setPen(palette().mid().color());
    if (across)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace report
