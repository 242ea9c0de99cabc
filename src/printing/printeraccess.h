#pragma once

#include "base/result.h"
#include "report/pagetransform.h"
#include "report/report.h"
#include "report/reportoutput.h"

#include <QStringList>
#include <functional>

// The printers of this machine, as the calibration window and the command line reach them. Tests
// put their own in place of the system's, so that nothing needs a real printer.
namespace printing {

struct PrinterAccess {
    // The names of the installed printers, the default one first.
    std::function<QStringList()> installedPrinters;
    // Sends `report` to `printer` with every page moved by `transform`.
    std::function<Status(const report::Report& report, const QString& printer,
                         const report::PageTransform& transform)>
        print;
    // Sends every report of `reports` to `printer` as one job, each page moved by `transform`.
    std::function<Status(const report::ReportSequence& reports, const QString& printer,
                         const report::PageTransform& transform)>
        printAll;

    // The printing system of this machine.
    static PrinterAccess system();
};

// The message for a printer name that is not installed, naming those that are.
QString notInstalledMessage(const QString& printer, const QStringList& installed);

} // namespace printing
