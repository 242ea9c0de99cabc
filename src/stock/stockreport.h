#pragma once

#include "base/result.h"
#include "store/stockstore.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

class Database;

// The month's account of the stock (发票领用存月报): for each 发票代码 and 票种, the sheets at the
// month's start, received, used and left, so that every sheet is accounted for:
// 期初库存 + 本期领用 − 本期开具 − 本期作废 = 期末库存. 本期开具 counts every invoice issued on a
// sheet, red-letter ones included; 本期红字 says how many of them were red-letter.
struct StockReport {
    struct Row {
        QString code;
        QString kind;
        qint64 opening = 0;
        qint64 received = 0;
        qint64 issued = 0;
        qint64 voided = 0;
        qint64 redLetter = 0;
        qint64 closing = 0;
        QString receivedRanges; // the numbers of the rolls received in the month
        QString issuedRanges;   // the numbers issued in the month
        QString voidedRanges;
        QString unusedRanges; // the numbers neither used nor voided at the month's end
    };
    QDate month; // its first day
    QVector<Row> rows;
};

namespace stockreport {

// A sheet used by an invoice: how, and when (its 开票日期 as stored).
struct Use {
    QString number;
    QString date;
    enum class State { Issued, Voided, RedLetter } state = State::Issued;
};

// The report of the month beginning `month` from the rolls and, per 发票代码, the invoices stored
// under it. A use whose date cannot be read counts from the day its roll was received; a number
// used twice counts once; rolls received after the month are left out, and so are 发票代码 and
// 票种 with nothing to report.
StockReport compute(const QVector<StockRoll>& rolls, const QHash<QString, QVector<Use>>& usesByCode, QDate month);

// The same from the database.
Result<StockReport> read(const Database& db, QDate month);

// A row's cells in the columns' order: 发票代码 票种, the six counts, then the four ranges.
QStringList fields(const StockReport::Row& row);

// The table as tab-separated lines: 发票代码 票种 期初库存 本期领用 本期开具 本期作废 本期红字 期末库存,
// then the number ranges (领用号码 开具号码 作废号码 未用号码), a heading line first.
QString tabText(const StockReport& report);

// The table as a workbook with one sheet 发票领用存, the same columns.
Status writeWorkbook(const StockReport& report, const QString& path);

} // namespace stockreport
