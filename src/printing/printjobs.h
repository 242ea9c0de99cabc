#pragma once

#include "base/outputfile.h"
#include "base/result.h"
#include "printing/invoiceprintdata.h"
#include "printing/printtexts.h"
#include "report/report.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The invoice and sales-list print jobs: load the template, fill it, and hand back a report ready
// for the preview, the printer or a PDF (report::printReport, report::writePdf). The caller shows
// the notice (kPrintNotice) first and, for an invoice of more than eight lines, asks
// tooManyLinesQuestion() before building the job.
namespace printing {

struct PrintJob {
    report::Report report;
    QString templatePath;
    // Items the template lacks: passed over, the job prints without them.
    QStringList missing;
};

// Where a printed PDF may be written: anywhere the operator says, but inside the data folder only as
// a .pdf file, never over the database, a template or the settings.
inline outputfile::Rules pdfOutputRules(const QString& dataFolder) {
    return {dataFolder, {QStringLiteral("pdf")}};
}

// Whether the invoice has more lines than the stock holds, so that the caller must ask first.
inline bool needsTooManyLinesQuestion(const InvoicePrintData& data) {
    return data.lines.size() > kInvoiceLineCapacity;
}

// Both fail, with a message naming the file, when the template is missing or unreadable.
class InvoicePrintJob {
public:
    // `templateFolder` is the path of the chosen template folder (templatefolders::folderPath).
    static Result<PrintJob> build(const InvoicePrintData& data, const PrintFlags& flags,
                                  const QString& templateFolder, InvoiceJobKind kind);
};

class ListPrintJob {
public:
    // `storedLines` are the invoice's lines as the store holds them (read by invoice number), one
    // map per line keyed by column name (商品名称, 规格型号, 单位, 数量, 单价, 金额, 税率, 税额 …).
    static Result<PrintJob> build(const InvoicePrintData& data, const QVector<report::DetailRow>& storedLines,
                                  const QString& templateFolder);
};

} // namespace printing
