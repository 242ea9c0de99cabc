#include "printing/printercalibration.h"

#include "store/calibrationstore.h"

namespace printing {

PrinterCalibration uncalibrated(const QString& printer) {
    PrinterCalibration calibration;
    calibration.printer = printer;
    return calibration;
}

report::PageTransform pageTransformOf(const PrinterCalibration& c) {
    return report::PageTransform{c.offsetXMm, c.offsetYMm, c.scaleXPercent / 100, c.scaleYPercent / 100};
}

Result<report::PageTransform> printerTransform(const Database& db, const QString& printer) {
    Result<std::optional<PrinterCalibration>> stored = CalibrationStore(db).find(printer);
    if (!stored)
        return Status::failure(QStringLiteral("数据库错误：") + stored.error());
    return pageTransformOf(stored->value_or(uncalibrated(printer)));
}

} // namespace printing
