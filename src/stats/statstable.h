#pragma once

#include "base/result.h"
#include "store/database.h"
#include "store/statsqueries.h"

#include <QString>
#include <QVariant>
#include <QVector>

// The statistics as a finished table: headings, the rows in order and the 合计 row last, with the
// largest buyers or goods kept and the rest folded into 其他. The window, its export and the
// `stats` command all show this one table.
enum class StatsGrouping { Month, Quarter, Year, Buyer, Goods, VatReturn };

struct StatsTable {
    enum class Kind {
        Text,  // QString
        Count, // qint64
        Cents, // qint64 whole cents, shown with two decimals
        Share, // double, the row's part of the total 价税合计
    };
    struct Column {
        QString heading;
        Kind kind = Kind::Text;
        bool inCommand = true; // printed by the command as well as shown in the window
    };
    StatsGrouping grouping = StatsGrouping::Month;
    QVector<Column> columns;
    QVector<QVector<QVariant>> rows; // the 合计 row last
    QVector<int> subtotalRows;       // rows that sum the rows above them (a seller's 小计), in order
    QString note; // what the rows leave out (invoices whose date no range can hold), or empty
};

namespace statstable {

// How many buyers or goods are listed before the rest become 其他.
inline constexpr int kTopRows = 20;

// The grouping a command-line word names (month, quarter, year, buyer, goods, vat).
std::optional<StatsGrouping> groupingOf(const QString& word);

// Says in the table's note what its sums leave out: under a date range the invoices whose date
// cannot be read, and the voided invoices.
Status addLeftOutNote(const StatsQueries& queries, const StatsFilter& filter, StatsTable& t);

Result<StatsTable> compute(const Database& db, StatsGrouping grouping, const StatsFilter& filter);

// An amount of whole cents with two decimals: 12345 → "123.45", -5 → "-0.05".
QString centsText(qint64 cents);
// True for a row that sums others, the 合计 row and any 小计: the window and the print set it in bold.
bool isTotalRow(const StatsTable& table, int row);
// The text of a cell as the window and the command show it.
QString cellText(const StatsTable& table, int row, int column);
// The table as the command prints it: tab-separated, one heading line, the 合计 row last.
QString tabText(const StatsTable& table);
// Writes the table (every column) as a one-sheet workbook; amounts and counts are number cells.
Status writeWorkbook(const StatsTable& table, const QString& path);

} // namespace statstable
