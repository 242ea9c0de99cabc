#pragma once

#include "base/outputfile.h"
#include "base/result.h"
#include "report/pagetransform.h"
#include "report/report.h"

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPrinter;

// Sending a report to paper, to a PDF file or to an image. All take the page size exactly as the
// template gives it (custom stock is never rounded to a standard size) and paint the whole sheet
// without margins, so that items land where the template puts them.
namespace report {

QPageLayout pageLayoutOf(const ReportTemplate& tpl);

// Sets the printer to the report's exact page size in full-page mode with no margins.
void setUpPrinter(QPrinter& printer, const Report& report);

// Prints every page, each moved by `transform` (the printer's calibration); a failure carries a
// short reason.
Status printReport(const Report& report, QPrinter& printer, const PageTransform& transform = {});

// Writes every page to the PDF file `path` by the rules of outputfile (never over the program's
// own files in `rules.protectedFolder`, a regular file replaced only when the whole document was
// written, a pipe or device written straight). A PDF is the page as designed; `transform` is given
// only to see what a calibrated printer would receive.
Status writePdf(const Report& report, const QString& path, const outputfile::Rules& rules,
                const PageTransform& transform = {});

// Reports made one after another into one document, each when its turn comes, so that a batch of
// a thousand invoices is one PDF or one print job without holding a thousand reports.
struct ReportSequence {
    qint64 count = 0;
    // The report at `index` (0 … count − 1); a failure stops the document, which is then not written.
    std::function<Result<Report>(qint64 index)> reportAt;
    // Told after each report is painted, with the report (its warnings say what its pages had to
    // make do with); false stops the document (ErrorKind::Refused, "已取消").
    std::function<bool(const Report& painted, qint64 done, qint64 count)> progress;
};

// Every page of every report of the sequence, in order, into one PDF, by the rules of writePdf
// above; each page takes its own report's page size.
Status writePdf(const ReportSequence& reports, const QString& path, const outputfile::Rules& rules,
                const PageTransform& transform = {});
// The same as one print job on `printer`.
Status printReports(const ReportSequence& reports, QPrinter& printer, const PageTransform& transform = {});

// One page as an image at `dpi` dots per inch, on white.
QImage renderPageImage(const Report& report, int page, double dpi);

} // namespace report
