#include "report/textpainter.h"

#include "report/fontresolver.h"

#include <QPainter>
#include <QTextLayout>

namespace report {
namespace {

QString forLayout(QString text, bool wrap) {
    const QString lineBreak = wrap ? QString(QChar::LineSeparator) : QStringLiteral(" ");
    text.replace(QLatin1String("\r\n"), lineBreak);
    text.replace(QLatin1Char('\n'), lineBreak);
    return text;
}

// Text laid out in the box's width on the device it is painted on. Design metrics keep glyph
// advances unrounded, so a line takes the same share of the box at 96 dpi as at 1200 dpi and the
// preview breaks lines where the paper does.
struct Laid {
    QTextLayout layout;
    double height = 0;
    double width = 0; // of the widest line

    Laid(const QString& text, const QFont& font, QPaintDevice* device, const TextStyle& style,
         double boxWidth)
        : layout(text, font, device) {
        QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
        option.setWrapMode(style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(boxWidth);
            line.setPosition(QPointF(0, height));
            height += line.height();
            width = std::max(width, line.naturalTextWidth());
        }
        layout.endLayout();
    }
};

bool fits(const Laid& laid, const QRectF& box, bool wrap) {
    return wrap ? laid.height <= box.height() : laid.width <= box.width();
}

} // namespace

double fittedPointSize(const QPainter& painter, const QRectF& rectPx, const QString& text,
                       const TextStyle& style) {
    double size = style.font.pointSize;
    if (!style.shrinkToFit || text.isEmpty() || rectPx.width() <= 0)
        return size;
    const QString laidText = forLayout(text, style.wrap);
    QPaintDevice* device = painter.device();
    for (int round = 0; round < 40 && size > kMinPointSize; ++round) {
        const Laid laid(laidText, makeFont(style.font, style.family, size), device, style, rectPx.width());
        if (fits(laid, rectPx, style.wrap))
            break;
        // One line shrinks in proportion to its overflow; wrapped text in small steps, as fewer
        // lines may follow from a smaller size.
        const double factor = style.wrap ? 0.92 : std::min(0.98, rectPx.width() / laid.width * 0.999);
        size = std::max(kMinPointSize, size * factor);
    }
    return size;
}

void paintText(QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style) {
    if (text.isEmpty())
        return;
    const QFont font = makeFont(style.font, style.family, fittedPointSize(painter, rectPx, text, style));
    Laid laid(forLayout(text, style.wrap), font, painter.device(), style, rectPx.width());
    double top = rectPx.top();
    if (style.alignment & Qt::AlignVCenter)
        top += (rectPx.height() - laid.height) / 2;
    else if (style.alignment & Qt::AlignBottom)
        top += rectPx.height() - laid.height;
    painter.save();
    painter.setPen(style.color);
    laid.layout.draw(&painter, QPointF(rectPx.left(), top));
    painter.restore();
}

} // namespace report
