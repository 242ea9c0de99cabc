#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tables {
struct Table;
}

// The four workbook imports and how their sheets are laid out: cells are taken by column
// position, whatever the headings say; the first row holds the headings.
namespace exchange {

enum class ImportKind { Buyers, Sellers, Goods, Invoices };

struct SheetLayout {
    const ::tables::Table* table = nullptr; // where the rows go
    QString sheetName;
    QStringList columns;     // the target columns, A, B, C … in order
    QSet<int> numberColumns; // positions that must hold a number or nothing
    int dateColumn = -1;     // the position of 开票日期, if the sheet has it
    int keyColumn = -1;      // the position of 发票号, if the sheet has it
    // The columns a sheet must have: those after them came with later versions, and a workbook
    // written before them may end earlier. An empty 票种 is taken as 专用发票, an empty 税率类型 as
    // the line's 税率 implies.
    int requiredColumns = 0;
    int kindColumn = -1;     // 票种
    int rateKindColumn = -1; // 税率类型
    int rateColumn = -1;     // 税率
    // A sheet of the invoice workbook that older workbooks lack: read when it is there.
    bool optional = false;
    // Rows past a sheet's last row go on in "主信息(2)", "主信息(3)" … read as part of it.
    bool continues = false;
    // The party sheets: the key the invoices name the party by, in column A before the table's.
    bool keyFirst = false;
};

struct ImportLayout {
    ImportKind kind;
    QString windowName; // the window's name and title
    QString presetFile; // the file name the chooser proposes
    QVector<SheetLayout> sheets;
    QString emptyValue; // what an empty cell is written as
};

const ImportLayout& importLayout(ImportKind kind);

// The invoice workbook's sheets, in the order the layout lists them.
enum InvoiceSheet { HeaderSheet, LineSheet, CipherSheet, BuyerSheet, SellerSheet, VoidSheet, RedLetterSheet };

// The name of the n-th continuation of `sheetName` (n ≥ 2): "开出商品明细(2)".
QString continuationName(const QString& sheetName, int n);

// "A" for 0, "AB" for 27.
QString columnLetter(int position);

} // namespace exchange
