#pragma once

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

// Prints every page; on failure returns false with a short reason in `error`.
bool printReport(const Report& report, QPrinter& printer, QString* error);

// Writes every page to a PDF file, replacing it only when the whole document was written.
bool writePdf(const Report& report, const QString& path, QString* error);

// One page as an image at `dpi` dots per inch, on white.
QImage renderPageImage(const Report& report, int page, double dpi);

} // namespace report
