#pragma once

#include "base/result.h"
#include "exchange/importlayout.h"
#include "exchange/sheet/sheetprocess.h"
#include "store/records.h"

#include <QStringList>
#include <QVector>
#include <functional>

class Database;

// Reading, checking and writing a workbook import, without a window: the import windows and the
// command line run the same steps and show the same messages.
namespace exchange {

// The checked records of one import and the spreadsheet rows they came from.
struct ImportBatch {
    ImportKind kind = ImportKind::Buyers;
    QVector<Party> parties;
    QVector<Goods> goods;
    QVector<InvoiceHeader> headers;
    QVector<InvoiceLine> lines;
    QVector<int> sourceRows; // the row of each record, in the order they are written

    // The first rows of each sheet as they will be written, for a look before importing.
    struct SheetPreview {
        QString sheetName;
        QStringList columns;
        QVector<QStringList> rows; // at most kPreviewRows
        int rowCount = 0;
    };
    QVector<SheetPreview> previews;
};

constexpr int kPreviewRows = 20;

struct ImportCounts {
    int rows = 0;  // buyers, sellers, goods or invoice headers
    int lines = 0; // invoice lines
};

// The file names the import takes: .xls and .xlsx, any letter case.
bool isWorkbookName(const QString& fileName);
QString wrongFormatMessage(); // "请使用XLS或XLSX格式导入！"

// Reads and checks every sheet of the import. A failure's text names the file, or the sheet, row
// and column and what is wrong with it.
Result<ImportBatch> readImport(ImportKind kind, const QString& file, const sheet::ReaderOptions& reader = {});

// Writes the batch in one transaction: all of it, or nothing on a failure or a cancel.
// `progress(done, total)` returning false cancels.
using ImportProgress = std::function<bool(int done, int total)>;
Result<ImportCounts> writeImport(const Database& db, const ImportBatch& batch,
                                 const ImportProgress& progress = {});

// What the operator is told, in order.
QStringList successMessages(ImportKind kind, const ImportCounts& counts);
QString failureMessage(const QString& reason); // "有错误发生！" and the reason on the next line

} // namespace exchange
