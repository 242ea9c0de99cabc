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
};

struct ImportLayout {
    ImportKind kind;
    QString windowName; // the window's name and title
    QString presetFile; // the file name the chooser proposes
    QVector<SheetLayout> sheets;
    QString emptyValue; // what an empty cell is written as
};

const ImportLayout& importLayout(ImportKind kind);

// "A" for 0, "AB" for 27.
QString columnLetter(int position);

} // namespace exchange
