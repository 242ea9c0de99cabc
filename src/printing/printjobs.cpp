#include "printing/printjobs.h"

#include "printing/invoicefill.h"
#include "printing/listfill.h"
#include "printing/templatechoice.h"

namespace printing {
namespace {

// A template that cannot be read stops the job: printing an empty page on invoice stock wastes a
// numbered form, and the operator would not learn why.
Status loadTemplate(PrintJob& job, const QString& folder, const QString& fileName) {
    Result<QString> path = templatePath(folder, fileName);
    if (!path)
        return path.status();
    job.templatePath = *path;
    return job.report.load(job.templatePath);
}

} // namespace

Result<PrintJob> InvoicePrintJob::build(const InvoicePrintData& data, const PrintFlags& flags,
                                        const QString& templateFolder, InvoiceJobKind kind) {
    if (!data.refusal.isEmpty())
        return Status::failure(ErrorKind::Refused, data.refusal);
    PrintJob job;
    if (Status s = loadTemplate(job, templateFolder, invoiceTemplateFile(data.version, flags)); !s)
        return s;
    job.missing = fillInvoice(job.report, data, flags, kind);
    return job;
}

Result<PrintJob> ListPrintJob::build(const InvoicePrintData& data,
                                     const QVector<report::DetailRow>& storedLines,
                                     const QString& templateFolder) {
    if (!data.refusal.isEmpty())
        return Status::failure(ErrorKind::Refused, data.refusal);
    PrintJob job;
    if (Status s = loadTemplate(job, templateFolder, kListTemplateFile); !s)
        return s;
    job.missing = fillSalesList(job.report, data, storedLines);
    return job;
}

} // namespace printing
