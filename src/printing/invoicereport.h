#pragma once

#include "base/result.h"
#include "printing/invoiceprintdata.h"
#include "printing/printjobs.h"
#include "report/report.h"

#include <QVector>
#include <optional>

class Database;

// An invoice's report put together in one way for the main window's print and `hemlun print`: the
// print options as stored, the template folder, and the job that fills the template.
namespace printing {

// What is printed of an invoice: its form by one of the form's jobs, or its sales list.
struct ReportContent {
    std::optional<InvoiceJobKind> invoiceKind; // none: the sales list

    static ReportContent invoice(InvoiceJobKind kind) { return {kind}; }
    static ReportContent salesList() { return {std::nullopt}; }
};

// What a report of an invoice reads from the database: the print options for its form, its lines
// as stored for its sales list. Read before the operator is asked anything.
struct ReportInputs {
    ReportContent content;
    PrintFlags flags;
    QVector<report::DetailRow> listRows;
};

// Fails with the store's reason when the database cannot be read.
Result<ReportInputs> readReportInputs(const Database& db, const QString& invoiceNumber, const ReportContent& content);

// The job for `data`: its template from the template folder called `templateFolder` in `dataFolder`
// ("" the default folder; see templatefolders::folderPath), filled. Fails, naming the folder or the
// file, when the template cannot be used.
Result<PrintJob> assembleInvoiceReport(const InvoicePrintData& data, const ReportInputs& inputs,
                                       const QString& dataFolder, const QString& templateFolder);

} // namespace printing
