#pragma once

#include "base/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>
#include <memory>
#include <variant>

// Writes an .xlsx workbook: sheets with a heading row, then rows of text, number and date cells.
// Each sheet's rows are packed into the workbook as they are written (constant memory), so a sheet
// of a million rows costs no more memory than a sheet of ten; sheets are therefore written one after
// another: once a row goes to a sheet, the sheets before it are finished. The target file is
// replaced only by commit(), whole; until then, and when anything fails or the writer is dropped,
// it stays as it was.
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
    // A number given as a plain decimal text (see sheetxml::isPlainDecimal), written as it stands:
    // a stored number needs no conversion to double and back.
    struct Decimal {
        QString text;
    };
    // A text, and a plain decimal, given as UTF-8 bytes, as a database hands them out: written
    // without a conversion. The bytes must stay valid until writeRow returns; a text is written
    // whole (keeping it within kMaxCellText is the caller's).
    struct Utf8 {
        QByteArrayView bytes;
    };
    struct Utf8Decimal {
        QByteArrayView bytes;
    };
    // An empty cell, a text, a number or a date. A cell whose value does not suit its column (a
    // text in a number column) is written as it is.
    using Cell = std::variant<std::monostate, QString, double, QDate, Decimal, Utf8, Utf8Decimal>;

    explicit WorkbookWriter(QString targetPath);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Starts the workbook in a temporary folder.
    Status open();
    // Adds a sheet with its heading row; returns its index for writeRow. A name Excel refuses
    // (empty, over 31 characters, one of []:*?/\, or taken) fails the workbook.
    int addSheet(const QString& name, const QList<Column>& columns);
    // The most rows a sheet takes, its heading included (kMaxRows unless set lower); a row more is
    // refused.
    void setRowsPerSheet(qint64 rows);
    // Whether `sheet` holds as many rows as a sheet takes.
    bool isFull(int sheet) const;
    // Appends a row below the last one of that sheet. A failure (a row for a sheet already finished)
    // is kept and reported by commit().
    void writeRow(int sheet, const QVector<Cell>& cells);
    // Finishes the workbook and puts it in place of the target.
    Status commit();

    // Excel's limit on the length of a cell's text; longer texts are cut to it.
    static constexpr int kMaxCellText = 32767;
    // Excel's limit on the rows of a sheet, the heading row included.
    static constexpr qint64 kMaxRows = 1048576;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
