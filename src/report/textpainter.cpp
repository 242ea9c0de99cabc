#include "textpainter.h"

#include "fontresolver.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace report {
namespace {

QString forWrapping(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

QString forOneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Lays `layout` out in lines of `width`; returns the height used.
double layOut(QTextLayout& layout, double width) {
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QTextOption wrapOption(Qt::Alignment alignment) {
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

double wrappedHeight(const QString& text, const QFont& font, QPaintDevice* device, double width,
                     Qt::Alignment alignment) {
    QTextLayout layout(text, font, device);
    layout.setTextOption(wrapOption(alignment));
    return layOut(layout, width);
}

} // namespace

double fittedPointSize(const QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style) {
    double size = style.font.pointSize;
    if (!style.shrinkToFit || text.isEmpty() || rectPx.width() <= 0)
        return size;
    QPaintDevice* device = painter.device();
    if (!style.wrap) {
        const QString line = forOneLine(text);
        // Two rounds: advances are not exactly proportional to the size once kerning is applied.
        for (int round = 0; round < 2 && size > kMinPointSize; ++round) {
            const double width = QFontMetricsF(makeFont(style.font, style.family, size), device).horizontalAdvance(line);
            if (width <= rectPx.width())
                break;
            size = std::max(kMinPointSize, size * rectPx.width() / width * 0.995);
        }
        return size;
    }
    const QString wrapped = forWrapping(text);
    while (size > kMinPointSize &&
           wrappedHeight(wrapped, makeFont(style.font, style.family, size), device, rectPx.width(),
                         style.alignment) > rectPx.height())
        size = std::max(kMinPointSize, size * 0.92);
    return size;
}

void paintText(QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style) {
    if (text.isEmpty())
        return;
    const QFont font = makeFont(style.font, style.family, fittedPointSize(painter, rectPx, text, style));
    painter.save();
    painter.setPen(style.color);
    painter.setFont(font);
    if (!style.wrap) {
        painter.drawText(rectPx, int(style.alignment) | Qt::TextSingleLine | Qt::TextDontClip, forOneLine(text));
        painter.restore();
        return;
    }
    QTextLayout layout(forWrapping(text), font, painter.device());
    layout.setTextOption(wrapOption(style.alignment));
    const double height = layOut(layout, rectPx.width());
    double top = rectPx.top();
    if (style.alignment & Qt::AlignVCenter)
        top += (rectPx.height() - height) / 2;
    else if (style.alignment & Qt::AlignBottom)
        top += rectPx.height() - height;
    layout.draw(&painter, QPointF(rectPx.left(), top));
    painter.restore();
}

} // namespace report
