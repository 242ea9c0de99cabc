#pragma once

#include "base/result.h"
#include "report/pagetransform.h"
#include "store/records.h"

class Database;

// A printer's stored calibration as it moves the printed page.
namespace printing {

// What the calibration window offers: a printer that needs more than this has a fault, or the
// wrong paper.
inline constexpr double kOffsetLimitMm = 30;
inline constexpr double kScaleMinPercent = 90;
inline constexpr double kScaleMaxPercent = 110;

// A printer without a stored row prints the page as designed.
PrinterCalibration uncalibrated(const QString& printer);

report::PageTransform pageTransformOf(const PrinterCalibration& calibration);

// The calibration every job sent to `printer` applies: the stored one, or none when the printer has
// no row. A database failure is reported ("数据库错误：" and the reason).
Result<report::PageTransform> printerTransform(const Database& db, const QString& printer);

} // namespace printing
