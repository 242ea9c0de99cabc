#pragma once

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

struct PrintJobResult {
    report::Report report;
    QString templatePath;
    // Items the template lacks: passed over, the job prints without them.
    QStringList missing;
    // Set when the job cannot run (the template is missing or unreadable); names the file.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Whether the invoice has more lines than the stock holds, so that the caller must ask first.
inline bool needsTooManyLinesQuestion(const InvoicePrintData& data) {
    return data.lines.size() > kInvoiceLineCapacity;
}

class InvoicePrintJob {
public:
    // `templateFolder` is the chosen template folder (data folder + TempUrl).
    static PrintJobResult build(const InvoicePrintData& data, const PrintFlags& flags,
                                const QString& templateFolder, InvoiceJobKind kind);
};

class ListPrintJob {
public:
    // `storedLines` are the invoice's lines as the store holds them (read by invoice number), one
    // map per line keyed by column name (商品名称, 规格型号, 单位, 数量, 单价, 金额, 税率, 税额 …).
    static PrintJobResult build(const InvoicePrintData& data, const QVector<report::DetailRow>& storedLines,
                                const QString& templateFolder);
};

} // namespace printing
