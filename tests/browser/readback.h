#pragma once

// Reads a written workbook back through the program's own sheet reader, the one the invoice import
// uses, so a test sees the cells exactly as an import would.

#include "exchange/sheet/sheetprocess.h"

#include <QStringList>
#include <QTest>

namespace readback {

// Each row as "S:text|N:12.5|D:2026-05-09", trailing empty cells left out; the heading row first.
inline QStringList rows(const QString& file, const QString& sheetName) {
    sheet::ReaderOptions options;
    options.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    const Result<sheet::Table> table = sheet::readSheet(file, sheetName, options);
    if (!table) {
        qWarning("%s", qPrintable(table.error()));
        return {};
    }
    QStringList out;
    for (const sheet::Row& row : table->rows) {
        QVector<sheet::Cell> cells = row.cells;
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        QStringList texts;
        for (const sheet::Cell& cell : cells)
            texts << QChar::fromLatin1(char(cell.kind)) + QLatin1Char(':') + cell.text;
        out << texts.join(QLatin1Char('|'));
    }
    return out;
}

// The workbook's sheet names, in order.
inline QStringList sheetNames(const QString& file) {
    sheet::ReaderOptions options;
    options.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    const Result<QStringList> names = sheet::sheetNames(file, options);
    if (!names)
        qWarning("%s", qPrintable(names.error()));
    return names ? *names : QStringList();
}

// The first cell's text of every row after the heading.
inline QStringList firstColumn(const QString& file, const QString& sheetName) {
    QStringList out;
    const QStringList all = rows(file, sheetName);
    for (int i = 1; i < all.size(); ++i)
        out << all[i].section(QLatin1Char('|'), 0, 0).mid(2);
    return out;
}

} // namespace readback
