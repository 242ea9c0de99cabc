#pragma once

#include "report/reporttemplate.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

struct TextStyle {
    FontSpec font;
    QString family; // the installed face resolved for font.family
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    bool wrap = false;
    bool shrinkToFit = true;
};

// Smallest size text is shrunk to: smaller print is hard to read off a dot-matrix printer. Text
// that does not fit at this size wraps onto further lines instead.
inline constexpr double kMinPointSize = 5.0;

// How a text is set in its box. Text never paints outside the box: first it is set smaller, down
// to kMinPointSize (never below the template's own size); one-line text that still does not fit
// then wraps at that size; the lines that the box's height cannot hold are left out.
struct TextFit {
    double pointSize = 0;
    bool wrapped = false; // set on as many lines as it needs
    bool complete = true; // false when lines had to be left out
};

// Measured with the metrics of `painter`'s device: screen metrics run narrower than a printer's,
// and text measured on one device would wrap or overflow on another.
TextFit fitText(const QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style);

inline double fittedPointSize(const QPainter& painter, const QRectF& rectPx, const QString& text,
                              const TextStyle& style) {
    return fitText(painter, rectPx, text, style).pointSize;
}

// Paints `text` in `rectPx` (device pixels) as fitText sets it. Returns false when part of the
// text did not fit and was left out, so that the caller can say which item was cut.
bool paintText(QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style);

} // namespace report
