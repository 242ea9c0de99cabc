/*
 * Binds PrinterAccess to the machine's printing system through Qt. The printer list comes from
 * QPrinterInfo. Each print call looks up its printer by name, builds a high-resolution QPrinter
 * for that one call, and hands it to the report output functions together with the calibration
 * transform.
 */
#include "printing/printeraccess.h"

#include "report/reportoutput.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace printing {

PrinterAccess PrinterAccess::system() {
    PrinterAccess access;
    access.installedPrinters = [] {
        QStringList names = QPrinterInfo::availablePrinterNames();
        const QString preferred = QPrinterInfo::defaultPrinterName();
        // removeOne is false when the default name is empty or not in the list, and the list then
        // keeps the system's order.
        if (names.removeOne(preferred))
            names.prepend(preferred);
        return names;
    };
    access.print = [](const report::Report& report, const QString& printer,
                      const report::PageTransform& transform) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        // A name with no installed printer gives a null info, so the job stops with a message
        // instead of printing somewhere else.
        if (info.isNull())
            return Status::failure(QStringLiteral("打印机“%1”未安装。").arg(printer));
        QPrinter device(info, QPrinter::HighResolution);
        return report::printReport(report, device, transform);
    };
    access.printAll = [](const report::ReportSequence& reports, const QString& printer,
                         const report::PageTransform& transform) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (info.isNull())
            return Status::failure(QStringLiteral("打印机“%1”未安装。").arg(printer));
        QPrinter device(info, QPrinter::HighResolution);
        return report::printReports(reports, device, transform);
    };
    return access;
}

QString notInstalledMessage(const QString& printer, const QStringList& installed) {
    if (installed.isEmpty())
        return QStringLiteral("打印机“%1”未安装：本机没有安装任何打印机。").arg(printer);
    return QStringLiteral("打印机“%1”未安装。已安装的打印机：%2")
        .arg(printer, installed.join(QStringLiteral("、")));
}

} // namespace printing
