/*
 * Builds an invoice's print job in two steps. readReportInputs reads from the database only what
 * the chosen content needs, and assembleInvoiceReport resolves the template folder and hands the
 * data to either the invoice form job or the sales list job.
 */
#include "printing/invoicereport.h"

#include "printing/storedinvoice.h"
#include "printing/templatefolders.h"

namespace printing {

Result<ReportInputs> readReportInputs(const Database& db, const QString& invoiceNumber,
                                      const ReportContent& content) {
    ReportInputs inputs{content, {}, {}};
    // An invoice form needs the stored print flags and a sales list needs the stored lines; the
    // field not needed stays empty.
    if (content.invoiceKind) {
        Result<PrintFlags> flags = storedFlags(db);
        if (!flags)
            return flags.status();
        inputs.flags = *flags;
    } else {
        Result<QVector<report::DetailRow>> rows = storedLineRows(db, invoiceNumber);
        if (!rows)
            return rows.status();
        inputs.listRows = *rows;
    }
    return inputs;
}

Result<PrintJob> assembleInvoiceReport(const InvoicePrintData& data, const ReportInputs& inputs,
                                       const QString& dataFolder, const QString& templateFolder) {
    Result<QString> folder = templatefolders::folderPath(dataFolder, templateFolder);
    if (!folder)
        return folder.status();
    if (const std::optional<InvoiceJobKind> kind = inputs.content.invoiceKind)
        return InvoicePrintJob::build(data, inputs.flags, *folder, *kind);
    return ListPrintJob::build(data, inputs.listRows, *folder);
}

} // namespace printing
