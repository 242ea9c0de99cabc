#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <memory>
#include <variant>

// Writes an .xlsx workbook: sheets with a heading row, then rows of text, number and date cells.
// Rows go to temporary files as they are written (constant memory), so a sheet of a million rows
// costs no more memory than a sheet of ten. The target file is replaced only by commit(), whole;
// until then, and when anything fails or the writer is dropped, it stays as it was.
class WorkbookWriter {
public:
    enum class Kind {
        Text,   // shown as written
        Number, // a number cell in the General format
        Money,  // a number cell shown with two decimals, so a twelve-digit amount stays readable
        Date,   // a date cell shown yyyy-mm-dd
    };
    struct Column {
        QString heading;
        Kind kind = Kind::Text;
        double width = 12; // in characters
    };
    // An empty cell, a text, a number or a date. A cell whose value does not suit its column (a
    // text in a number column) is written as it is.
    using Cell = std::variant<std::monostate, QString, double, QDate>;

    explicit WorkbookWriter(QString targetPath);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the workbook in a temporary folder.
    Status open();
    // Adds a sheet with its heading row; returns its index for writeRow.
    int addSheet(const QString& name, const QList<Column>& columns);
    // Appends a row below the last one of that sheet. A failure is kept and reported by commit().
    void writeRow(int sheet, const QVector<Cell>& cells);
    // Finishes the workbook and puts it in place of the target.
    Status commit();

    // Excel's limit on the length of a cell's text; longer texts are cut to it.
    static constexpr int kMaxCellText = 32767;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
