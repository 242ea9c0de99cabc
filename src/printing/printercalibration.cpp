/*
 * Turns a printer's stored calibration into the page transform that print jobs apply, after
 * checking each value against the calibration window's limits. printerTransform reads the
 * printer's row, or falls back to an uncalibrated one, and sends either through that same check.
 */
#include "printing/printercalibration.h"

#include "store/calibrationstore.h"

namespace printing {

PrinterCalibration uncalibrated(const QString& printer) {
    PrinterCalibration calibration;
    calibration.printer = printer;
    return calibration;
}

std::optional<OutOfLimits> outOfLimits(const PrinterCalibration& c) {
    // The limits are inclusive: offsets of -30 and +30 mm pass, and 30.5 mm fails.
    const auto offset = [](const QString& field, double mm) -> std::optional<OutOfLimits> {
        if (mm >= -kOffsetLimitMm && mm <= kOffsetLimitMm)
            return std::nullopt;
        return OutOfLimits{field, QStringLiteral("%1 %2 毫米超出范围，只能在 -%3 到 +%3 毫米之间。")
                                      .arg(field, QString::number(mm), QString::number(kOffsetLimitMm))};
    };
    const auto scale = [](const QString& field, double percent) -> std::optional<OutOfLimits> {
        if (percent >= kScaleMinPercent && percent <= kScaleMaxPercent)
            return std::nullopt;
        return OutOfLimits{field, QStringLiteral("%1 %2% 超出范围，只能在 %3% 到 %4% 之间。")
                                      .arg(field, QString::number(percent), QString::number(kScaleMinPercent),
                                           QString::number(kScaleMaxPercent))};
    };
    // NaN fails every comparison above, so it is out of limits too.
    for (const std::optional<OutOfLimits>& problem :
         {offset(QStringLiteral("左右偏移"), c.offsetXMm), offset(QStringLiteral("上下偏移"), c.offsetYMm),
          scale(QStringLiteral("横向缩放"), c.scaleXPercent),
          scale(QStringLiteral("纵向缩放"), c.scaleYPercent)}) {
        if (problem)
            return problem;
    }
    return std::nullopt;
}

Result<report::PageTransform> storedTransformOf(const PrinterCalibration& c) {
    if (const std::optional<OutOfLimits> problem = outOfLimits(c))
        return Status::failure(QStringLiteral("打印机“%1”保存的校准值有误：%2\n请在“打印选项”的“打印机校准”中"
                                              "重新校准并保存后再打印。")
                                   .arg(c.printer, problem->message));
    return pageTransformOf(c);
}

report::PageTransform pageTransformOf(const PrinterCalibration& c) {
    // Scales are stored as percents and applied as factors, so 102% becomes 1.02. Nothing is
    // checked here; storedTransformOf adds the limit check.
    return report::PageTransform{c.offsetXMm, c.offsetYMm, c.scaleXPercent / 100, c.scaleYPercent / 100};
}

Result<report::PageTransform> printerTransform(const Database& db, const QString& printer) {
    Result<std::optional<PrinterCalibration>> stored = CalibrationStore(db).find(printer);
    if (!stored)
        return Status::failure(QStringLiteral("数据库错误：") + stored.error());
    // A printer with no row gets an uncalibrated calibration, which still goes through the limit
    // check before its transform is used.
    return storedTransformOf(stored->value_or(uncalibrated(printer)));
}

} // namespace printing
