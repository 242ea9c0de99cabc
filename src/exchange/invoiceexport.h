#pragma once

#include "exchange/workbookwriter.h"
#include "store/invoicequery.h"

#include <functional>

class Database;

// The invoice workbook: sheet 主信息 with one row per invoice (17 columns), 开出商品明细 with their
// lines (11 columns), 密码区 with their cipher rows, 购货单位 and 销货单位 with the parties their
// keys name (the key ID first), 作废发票 with the marks of those voided and 红字发票 with the links of
// the red-letter ones; headings in the first row. A sheet that passes the rows a sheet holds
// goes on in "name(2)" … right after it. The columns stand where the invoice import takes them, so
// an exported workbook imports again with everything it holds.
namespace invoiceexport {

inline const QString kHeaderSheet = QStringLiteral("主信息");
inline const QString kLineSheet = QStringLiteral("开出商品明细");
inline const QString kCipherSheet = QStringLiteral("密码区");
inline const QString kBuyerSheet = QStringLiteral("购货单位");
inline const QString kSellerSheet = QStringLiteral("销货单位");
inline const QString kVoidSheet = QStringLiteral("作废发票");
inline const QString kRedLetterSheet = QStringLiteral("红字发票");
const QList<WorkbookWriter::Column>& headerColumns();
const QList<WorkbookWriter::Column>& lineColumns();
const QList<WorkbookWriter::Column>& cipherColumns();
const QList<WorkbookWriter::Column>& buyerColumns();
const QList<WorkbookWriter::Column>& sellerColumns();
const QList<WorkbookWriter::Column>& voidColumns();
const QList<WorkbookWriter::Column>& redLetterColumns();

// The file a typed name means: with ".xlsx" added when it lacks it, so an export never lands on
// the database, a template or a settings file, none of which is a workbook.
QString workbookPath(const QString& typed);

// What a whole export wrote.
struct Written {
    qint64 invoices = 0;
    qint64 lines = 0;
};

// Told how far the export has come, in invoices' worth of work of the listed invoices' count;
// returns false to cancel the export.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The invoice workbook written in three steps, so that a caller tells a file that cannot be written
// from a database that cannot be read. The target is replaced only by commit(), whole; until then,
// and when anything fails or the workbook is dropped, it stays as it was.
class Workbook {
public:
    explicit Workbook(QString target);

    // Starts the workbook beside the target; fails (Io) when the target is no .xlsx name or the
    // temporary workbook cannot be made.
    Status open();
    // The most rows a sheet takes, its heading included, before it goes on in the next: Excel's
    // limit unless set lower (as tests do, to see the continuation without a million rows).
    void setRowsPerSheet(qint64 rows);
    // Writes the invoices the filter lists, in `order`, each followed in the line sheet by its lines
    // in order of entry, its cipher rows, and the parties they name; an invoice number listed twice
    // has its lines and cipher rows once. Fails as the store reports, or Refused, with the reason,
    // when `progress` cancels or a text is longer than a cell holds (naming the invoice and the
    // column); nothing is written then.
    Result<Written> fill(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
                         const Progress& progress = {});
    // Puts the written workbook in place of the target; fails (Io) when it cannot.
    Status commit();

private:
    QString m_target;
    WorkbookWriter m_writer;
};

// The three steps at once, where it does not matter which side failed: Refused when cancelled, Io
// when the file cannot be written, a database failure as the store reports it.
Result<Written> write(const Database& db, const InvoiceFilter& filter, const InvoiceOrder& order,
                      const QString& target, const Progress& progress = {});

} // namespace invoiceexport
