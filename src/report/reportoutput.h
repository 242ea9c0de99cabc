#pragma once

#include "base/outputfile.h"
#include "base/result.h"
#include "report/pagetransform.h"
#include "report/report.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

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

// One page as an image at `dpi` dots per inch, on white.
QImage renderPageImage(const Report& report, int page, double dpi);

} // namespace report
