#pragma once

#include "base/result.h"
#include "report/pagetransform.h"
#include "store/records.h"

#include <optional>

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

// A value of a calibration outside the limits: the name of its box (左右偏移 …) and a message that
// names the value and the limits.
struct OutOfLimits {
    QString field;
    QString message;
};
// The first value of `calibration` outside the limits, or nullopt when all are within.
std::optional<OutOfLimits> outOfLimits(const PrinterCalibration& calibration);

// The transform of a stored calibration; one outside the limits (restored or edited by hand) would
// put the page off the stock, so it stops the print with a message instead.
Result<report::PageTransform> storedTransformOf(const PrinterCalibration& calibration);

report::PageTransform pageTransformOf(const PrinterCalibration& calibration);

// The calibration every job sent to `printer` applies: the stored one, or none when the printer has
// no row. A database failure is reported ("数据库错误：" and the reason).
Result<report::PageTransform> printerTransform(const Database& db, const QString& printer);

} // namespace printing
