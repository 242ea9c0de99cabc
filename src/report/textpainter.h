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

// Smallest size text is shrunk to; below it print would not be legible anyway.
inline constexpr double kMinPointSize = 4.0;

// The point size at which `text` fits `rectPx` (device pixels) on `painter`'s device: measured
// with that device's own metrics, because screen metrics run narrower than a printer's and text
// measured on one device wraps or overflows on another.
double fittedPointSize(const QPainter& painter, const QRectF& rectPx, const QString& text,
                       const TextStyle& style);

// Paints `text` in `rectPx`: one line, or wrapped inside the box when style.wrap is set.
void paintText(QPainter& painter, const QRectF& rectPx, const QString& text, const TextStyle& style);

} // namespace report
