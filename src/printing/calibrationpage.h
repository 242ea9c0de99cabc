#pragma once

#include "report/pagetransform.h"
#include "report/report.h"

#include <QPointF>
#include <QString>
#include <QVector>

// The page the operator prints on plain paper to measure where a printer puts the print: 240 × 140 mm
// (the invoice stock), millimetre rulers along all four edges, and crosshairs at known positions,
// each labelled with its coordinates, with the printer's name and the calibration it was printed
// with.
namespace printing {

inline const QSizeF kCalibrationPageMm(240, 140);

// The crosshairs' centres in millimetres from the page's top-left corner. The outer two lie 200 mm
// apart across and 100 mm down, the distances the operator measures for the scales.
const QVector<QPointF>& calibrationCrosshairs();

// The label printed beside a crosshair, such as "20/20".
QString crosshairLabel(const QPointF& centreMm);

// The page for `printer` ("" when it goes to a PDF for no printer) showing the values of `applied`.
// The page itself is drawn as designed; the caller applies `applied` when printing it.
report::Report calibrationPage(const QString& printer, const report::PageTransform& applied);

} // namespace printing
