#include "report/textpainter.h"

#include "report/fontresolver.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace report {
namespace {

// A part of a device pixel: what measuring may be off by without the text leaving its box.
constexpr double kTolerancePx = 0.01;

QString forLayout(QString text, bool wrap) {
    const QString lineBreak = wrap ? QString(QChar::LineSeparator) : QStringLiteral(" ");
    text.replace(QLatin1String("\r\n"), lineBreak);
    text.replace(QLatin1Char('\n'), lineBreak);
    return text;
}

// Text laid out in the box's width on the device it is painted on, every line starting at the
// left; paintText places each line by the alignment itself. Design metrics keep glyph advances
// unrounded, so a line takes the same share of the box at 96 dpi as at 1200 dpi and the preview
// breaks lines where the paper does.
struct Laid {
    QTextLayout layout;
    double height = 0;
    double width = 0; // of the widest line

    Laid(const QString& text, const QFont& font, QPaintDevice* device, bool wrap, double boxWidth)
        : layout(text, font, device) {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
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

    bool fits(const QRectF& box) const {
        return width <= box.width() + kTolerancePx && height <= box.height() + kTolerancePx;
    }
};

// Letter spacing widens every glyph's advance, the last one's too; that space after the last
// glyph is no part of what shows, and counting it would set centred text off to the left.
double trailingLetterSpacing(const QTextLine& line, const QString& text, const QFont& font) {
    // A font without spacing of its own reports 0 percent, which means none as well.
    const double spacing = font.letterSpacing();
    if (font.letterSpacingType() != QFont::PercentageSpacing || spacing == 0.0 || spacing == 100.0)
        return 0;
    int end = line.textStart() + line.textLength();
    while (end > line.textStart() && text.at(end - 1).isSpace())
        --end;
    if (end == line.textStart())
        return 0;
    int start = end - 1;
    if (start > line.textStart() && text.at(start).isLowSurrogate())
        --start;
    double advance = 0;
    for (const QGlyphRun& run : line.glyphRuns(start, end - start)) {
        const QList<QPointF> advances =
            run.rawFont().advancesForGlyphIndexes(run.glyphIndexes(), QRawFont::UseDesignMetrics);
        for (const QPointF& a : advances)
            advance += a.x();
    }
    return advance * (spacing - 100.0) / 100.0;
}

double lineOffset(const QTextLine& line, const QString& text, const QFont& font, double boxWidth,
                  Qt::Alignment alignment) {
    const double shown = line.naturalTextWidth() - trailingLetterSpacing(line, text, font);
    if (alignment & Qt::AlignHCenter)
        return (boxWidth - shown) / 2;
    if (alignment & Qt::AlignRight)
        return boxWidth - shown;
    return 0;
}

} // namespace

TextFit fitText(const QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style) {
    double size = style.font.pointSize;
    if (text.isEmpty() || rectPx.width() <= 0 || rectPx.height() <= 0)
        return {size, style.wrap, true};
    const double floor = style.shrinkToFit ? std::min(size, kMinPointSize) : size;
    const QString laidText = forLayout(text, style.wrap);
    QPaintDevice* device = painter.device();
    for (int round = 0; round < 40; ++round) {
        const Laid laid(laidText, makeFont(style.font, style.family, size), device, style.wrap,
                        rectPx.width());
        if (laid.fits(rectPx))
            return {size, style.wrap, true};
        if (size <= floor)
            break;
        // One line shrinks in proportion to its overflow; wrapped text in small steps, as fewer
        // lines may follow from a smaller size.
        const double overflow = std::min(rectPx.width() / laid.width, rectPx.height() / laid.height);
        const double factor = style.wrap ? 0.92 : std::min(0.98, overflow * 0.999);
        size = std::max(floor, size * factor);
    }
    if (!style.wrap) {
        const Laid wrapped(laidText, makeFont(style.font, style.family, floor), device, true, rectPx.width());
        if (wrapped.fits(rectPx))
            return {floor, true, true};
    }
    return {floor, true, false};
}

bool paintText(QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style) {
    if (text.isEmpty())
        return true;
    const TextFit fit = fitText(painter, rectPx, text, style);
    const QFont font = makeFont(style.font, style.family, fit.pointSize);
    const QString laidText = forLayout(text, style.wrap);
    Laid laid(laidText, font, painter.device(), fit.wrapped, rectPx.width());

    // The lines the box holds; the first one always shows, cut to the box if it must be.
    int shown = 0;
    double used = 0;
    for (; shown < laid.layout.lineCount(); ++shown) {
        const double height = laid.layout.lineAt(shown).height();
        if (shown > 0 && used + height > rectPx.height() + kTolerancePx)
            break;
        used += height;
    }
    const bool complete = shown == laid.layout.lineCount() && laid.width <= rectPx.width() + kTolerancePx &&
                          used <= rectPx.height() + kTolerancePx;

    double top = rectPx.top();
    if (style.alignment & Qt::AlignVCenter)
        top += (rectPx.height() - used) / 2;
    else if (style.alignment & Qt::AlignBottom)
        top += rectPx.height() - used;
    painter.save();
    painter.setPen(style.color);
    if (!complete)
        painter.setClipRect(rectPx, Qt::IntersectClip);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = laid.layout.lineAt(i);
        const double x = lineOffset(line, laidText, font, rectPx.width(), style.alignment);
        line.draw(&painter, QPointF(rectPx.left() + x, top));
    }
    painter.restore();
    return complete;
}

} // namespace report
