#pragma once

#include "exchange/workbookwriter.h"
#include "store/invoicequery.h"

#include <functional>

class Database;

// The invoice workbook: sheet 主信息 with one row per invoice (17 columns) and sheet 开出商品明细
// with their lines (11 columns), headings in the first row. The columns stand where the invoice
// import takes them, so an exported workbook imports again.
namespace invoiceexport {

inline const QString kHeaderSheet = QStringLiteral("主信息");
inline const QString kLineSheet = QStringLiteral("开出商品明细");
const QList<WorkbookWriter::Column>& headerColumns();
const QList<WorkbookWriter::Column>& lineColumns();

// The file a typed name means: with ".xlsx" added when it lacks it, so an export never lands on
// the database, a template or a settings file, none of which is a workbook.
QString workbookPath(const QString& typed);

struct Outcome {
    enum class Kind { Written, Cancelled, DatabaseError, FileError };
    Kind kind = Kind::Written;
    QString error;
    qint64 invoices = 0;
    qint64 lines = 0;
};

// Told how far the export has come, in invoices' worth of work of the listed invoices' count;
// returns false to cancel the export.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes the invoices the filter lists, in `order`, each followed in the line sheet by its lines in
// order of entry, to `target`. The target is replaced only when the whole workbook is written;
// cancelled or failed, it stays as it was. An invoice number listed twice has its lines once.
Outcome write(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
              const QString& target, const Progress& progress = {});

} // namespace invoiceexport
