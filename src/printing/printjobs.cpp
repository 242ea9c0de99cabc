#include "printing/printjobs.h"

#include "printing/invoicefill.h"
#include "printing/listfill.h"
#include "printing/templatechoice.h"

namespace printing {
namespace {

// A template that cannot be read stops the job: printing an empty page on invoice stock wastes a
// numbered form, and the operator would not learn why.
bool loadTemplate(PrintJobResult& result, const QString& folder, const QString& fileName) {
    result.templatePath = templatePath(folder, fileName);
    if (result.report.load(result.templatePath))
        return true;
    result.error = result.report.errorString();
    return false;
}

} // namespace

PrintJobResult InvoicePrintJob::build(const InvoicePrintData& data, const PrintFlags& flags,
                                      const QString& templateFolder, InvoiceJobKind kind) {
    PrintJobResult result;
    if (loadTemplate(result, templateFolder, invoiceTemplateFile(data.version, flags)))
        result.missing = fillInvoice(result.report, data, flags, kind);
    return result;
}

PrintJobResult ListPrintJob::build(const InvoicePrintData& data,
                                   const QVector<report::DetailRow>& storedLines,
                                   const QString& templateFolder) {
    PrintJobResult result;
    if (loadTemplate(result, templateFolder, kListTemplateFile))
        result.missing = fillSalesList(result.report, data, storedLines);
    return result;
}

} // namespace printing
