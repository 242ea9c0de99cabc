#pragma once

#include "base/result.h"
#include "printing/invoiceprintdata.h"
#include "report/report.h"
#include "store/invoiceread.h"

#include <optional>

class Database;

// The print jobs' inputs: the print data of an invoice, and what the jobs read from the store.
namespace printing {

// The print data of `invoice` exactly as the main window shows it: a date it cannot read and a
// total that is not a number print blank, totals with two decimals, the amount in capitals, the
// parties its keys name, the lines trimmed as the line list shows them. The only place print data
// is made: the window gives its invoice as it stands, saved or not, the command line the stored one.
InvoicePrintData invoicePrintData(const StoredInvoice& invoice, const PrintChoices& choices = {});

// The stored invoice `number` as invoicePrintData gives it, with the choices the form starts with,
// marked as the copy for the file when it was voided; nullopt when no such invoice.
Result<std::optional<InvoicePrintData>> storedInvoice(const Database& db, const QString& number);

// The stored lines of invoice `number` as sales-list rows, keyed by column name; read with the
// number bound, never as SQL text.
Result<QVector<report::DetailRow>> storedLineRows(const Database& db, const QString& number);

// The print option flags as stored.
Result<PrintFlags> storedFlags(const Database& db);

// The name of the template folder chosen in 模板路径 ("" when none is chosen: the default folder).
Result<QString> storedTemplateFolderName(const Database& db);

// The path of that folder, formed and checked by templatefolders::folderPath.
Result<QString> storedTemplateFolder(const Database& db, const QString& dataFolder);

} // namespace printing
