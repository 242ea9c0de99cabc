#pragma once

#include "base/result.h"
#include "printing/invoiceprintdata.h"
#include "report/report.h"

#include <optional>

class Database;

// The print jobs' inputs read from the store rather than from the main window: what the main window
// would show for a stored invoice. Used where no window is open (the command line).
namespace printing {

// The stored invoice `number` as the main window shows it (totals with two decimals, the amount in
// capitals, the parties looked up by their keys, the stored lines); nullopt when no such invoice.
Result<std::optional<InvoicePrintData>> storedInvoice(const Database& db, const QString& number);

// The stored lines of invoice `number` as sales-list rows, keyed by column name; read with the
// number bound, never as SQL text.
Result<QVector<report::DetailRow>> storedLineRows(const Database& db, const QString& number);

// The print option flags as stored.
Result<PrintFlags> storedFlags(const Database& db);

// The path of the template folder chosen in 模板路径 (the default folder when none is chosen),
// formed and checked by templatefolders::folderPath.
Result<QString> storedTemplateFolder(const Database& db, const QString& dataFolder);

} // namespace printing
