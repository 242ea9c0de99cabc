#pragma once

#include "base/result.h"
#include "exchange/importlayout.h"
#include "exchange/sheet/sheetprocess.h"

#include <QStringList>
#include <QVector>
#include <functional>

class Database;

// Reading, checking and writing a workbook import, without a window: the import windows and the
// command line run the same steps and show the same messages. Rows are checked and written as the
// reader sends them, so a workbook of any length costs the memory of a few rows.
namespace exchange {

constexpr int kPreviewRows = 20;

// What a workbook holds for an import, read and checked through without writing anything.
struct ImportPreview {
    struct Sheet {
        QString sheetName;
        QStringList columns;
        QVector<QStringList> rows; // the first kPreviewRows rows as they will be written
        qint64 rowCount = 0;
    };
    QVector<Sheet> sheets;
    qint64 unreadableDates = 0; // invoices whose 开票日期 is empty or no date: imported as they stand
    qint64 rowCount() const;    // every sheet's rows
    // What the workbook holds, as the window says it: "工作表“Sheet1”共 3 行", or for invoices
    // "发票 2 张，明细 1 行，密码区 2 行，购货单位 1 个，销货单位 1 个".
    QString description() const;
};

struct ImportCounts {
    qint64 rows = 0;        // buyers, sellers, goods or invoice headers
    qint64 lines = 0;       // invoice lines
    qint64 cipherAreas = 0; // invoices' cipher areas
    qint64 parties = 0;     // buyers and sellers the invoices name, added where none was stored
    qint64 voided = 0;      // invoices' marks as voided
    qint64 redLetters = 0;  // red-letter invoices' links to the invoices they correct
};

// The file names the import takes: .xls and .xlsx, any letter case.
bool isWorkbookName(const QString& fileName);
QString wrongFormatMessage(); // "请使用XLS或XLSX格式导入！"

// Each row as it will be written: the sheet's position in the layout, its row number in the
// workbook and its values in the layout's column order.
using RowObserver = std::function<void(int sheet, int rowNumber, const QStringList& values)>;

// Reads and checks every sheet of the import, writing nothing. A failure's text names the file,
// or the sheet, row and column and what is wrong with it.
Result<ImportPreview> previewImport(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader = {},
                                    const RowObserver& observer = {});

// Reads, checks and writes the import in one transaction: all of it, or nothing on a failure or a
// cancel. `progress(rowsWritten)` returning false cancels.
using ImportProgress = std::function<bool(qint64 rowsWritten)>;
Result<ImportCounts> importWorkbook(const Database& db, ImportKind kind, const QString& file,
                                    const sheet::ReaderOptions& reader = {}, const ImportProgress& progress = {});

// What the operator is told, in order.
QStringList successMessages(ImportKind kind, const ImportCounts& counts);
QString failureMessage(const QString& reason); // "有错误发生！" and the reason on the next line

} // namespace exchange
