/*
 * Turns the statistics queries into a StatsTable of typed columns and rows, then renders such a
 * table as tab-separated text or as a workbook sheet. compute chooses by grouping: the VAT return
 * comes from vatreturn, buyers and goods from namedTable, and months, quarters and years from
 * periodTable. The tables built here end in a 合计 row and carry a note counting the undated and
 * voided invoices left out. cellText, tabText and writeWorkbook read each cell by its column's
 * Kind, so each row's cells must follow the columns' order and kinds.
 */
#include "stats/statstable.h"

#include "stats/vatreturntable.h"

#include "base/storedreading.h"
#include "exchange/workbookwriter.h"

#include <QStringList>

namespace statstable {
namespace {

using Kind = StatsTable::Kind;

// These fixed labels are the cell text for the total row, for the folded remainder, and for rows
// whose date, rate or buyer is missing.
const QString kTotal = QStringLiteral("合计");
const QString kOthers = QStringLiteral("其他");
const QString kUnreadableDate = QStringLiteral("日期无法识别");
const QString kUnreadableRate = QStringLiteral("税率无法识别");
const QString kUnknownBuyer = QStringLiteral("购货单位不存在");

} // namespace

// Under a date range, the invoices whose date cannot be read are in no range, and voided invoices
// are in no sum: say how many of each.
Status addLeftOutNote(const StatsQueries& queries, const StatsFilter& filter, StatsTable& t) {
    // The first failing query ends this with its status. Otherwise the note replaces any earlier
    // one and is empty when nothing was left out.
    const Result<qint64> undated = queries.undatedInvoices(filter);
    if (!undated)
        return undated.status();
    QStringList notes;
    if (*undated > 0)
        notes << QStringLiteral("另有%1张发票的开票日期无法识别，不属于任何日期范围，未计入。").arg(*undated);
    // Voided invoices are kept as records and counted in no sum.
    const Result<qint64> voided = queries.voidedInvoices(filter);
    if (!voided)
        return voided.status();
    if (*voided > 0)
        notes << QStringLiteral("另有%1张作废发票未计入。").arg(*voided);
    t.note = notes.join(QLatin1Char('\n'));
    return Status::success();
}

namespace {

// Adds four columns in the order sumsCells fills them: the count, then net, tax and total, all in
// cents.
void addSumsColumns(StatsTable& t, const QString& countHeading) {
    t.columns << StatsTable::Column{countHeading, Kind::Count}
              << StatsTable::Column{QStringLiteral("不含税金额"), Kind::Cents}
              << StatsTable::Column{QStringLiteral("税额"), Kind::Cents}
              << StatsTable::Column{QStringLiteral("价税合计"), Kind::Cents};
}

// Adds all five fields, both invoices and lines, so a table can later show whichever count it
// needs.
void add(StatsSums& into, const StatsSums& s) {
    into.invoices += s.invoices;
    into.lines += s.lines;
    into.netCents += s.netCents;
    into.taxCents += s.taxCents;
    into.totalCents += s.totalCents;
}

// The count comes in apart from the sums because period and buyer tables count invoices, while
// goods tables count lines.
QVector<QVariant> sumsCells(qint64 count, const StatsSums& s) {
    return {QVariant(count), QVariant(s.netCents), QVariant(s.taxCents), QVariant(s.totalCents)};
}

Result<StatsTable> periodTable(const Database& db, StatsGrouping grouping, const StatsFilter& filter) {
    // Every grouping other than Month and Quarter becomes Year; compute sends only period
    // groupings here.
    const StatsPeriod period = grouping == StatsGrouping::Month     ? StatsPeriod::Month
                               : grouping == StatsGrouping::Quarter ? StatsPeriod::Quarter
                                                                    : StatsPeriod::Year;
    const StatsQueries queries(db);
    Result<StatsPeriodTable> sums = queries.byPeriod(filter, period);
    if (!sums)
        return sums.status();

    StatsTable t;
    t.grouping = grouping;
    const QString heading = grouping == StatsGrouping::Month     ? QStringLiteral("月份")
                            : grouping == StatsGrouping::Quarter ? QStringLiteral("季度")
                                                                 : QStringLiteral("年度");
    t.columns << StatsTable::Column{heading, Kind::Text}
              << StatsTable::Column{QStringLiteral("税率"), Kind::Text};
    addSumsColumns(t, QStringLiteral("张数"));
    StatsSums total;
    for (const StatsPeriodRow& r : sums->rows) {
        const QString period = r.period.isEmpty() ? kUnreadableDate : r.period;
        // An empty period or rate becomes its unreadable label instead of a blank cell; a rate
        // that is present is shown through ratePercent.
        const QString rate = r.rate.isEmpty() ? kUnreadableRate : hemlun::ratePercent(r.rate);
        t.rows << (QVector<QVariant>{period, rate} + sumsCells(r.sums.invoices, r.sums));
        add(total, r.sums);
    }
    // An invoice with lines at two rates is one invoice in the total.
    t.rows << (QVector<QVariant>{kTotal, QString()} + sumsCells(sums->invoices, total));
    // The note is added last; if its query fails, the whole table is dropped and only the status
    // is returned.
    if (Status s = addLeftOutNote(queries, filter, t); !s)
        return s;
    return t;
}

Result<StatsTable> namedTable(const Database& db, StatsGrouping grouping, const StatsFilter& filter) {
    const bool buyers = grouping == StatsGrouping::Buyer;
    const StatsQueries queries(db);
    Result<QVector<StatsNamedRow>> rows = buyers ? queries.byBuyer(filter) : queries.byGoods(filter);
    if (!rows)
        return rows.status();

    StatsTable t;
    t.grouping = grouping;
    if (buyers) {
        // Two buyers of one name are two rows, told apart by their number.
        t.columns << StatsTable::Column{QStringLiteral("购货单位"), Kind::Text}
                  << StatsTable::Column{QStringLiteral("纳税人识别号"), Kind::Text};
    } else {
        t.columns << StatsTable::Column{QStringLiteral("商品名称"), Kind::Text}
                  << StatsTable::Column{QStringLiteral("规格型号"), Kind::Text};
    }
    // Each invoice has one buyer, so buyers' invoice counts add up; a goods item's do not.
    addSumsColumns(t, buyers ? QStringLiteral("张数") : QStringLiteral("行数"));
    // 占比 is marked not inCommand, so tabText leaves it out while writeWorkbook still writes it.
    t.columns << StatsTable::Column{QStringLiteral("占比"), Kind::Share, false};

    // The total is summed over every row first, including the unknown buyer and the rows later
    // folded, so each share is of the whole.
    StatsSums total, others;
    for (const StatsNamedRow& r : *rows)
        add(total, r.sums);
    const auto share = [&](const StatsSums& s) {
        // A row of 2500 cents out of 10000 gives 0.25, shown as 25.00%; a grand total of 0 gives 0
        // for every row instead of dividing by zero.
        return QVariant(total.totalCents == 0 ? 0.0 : double(s.totalCents) / double(total.totalCents));
    };
    const auto rowOf = [&](const QString& name, const QString& model, const StatsSums& s) {
        return QVector<QVariant>{name, model} + sumsCells(buyers ? s.invoices : s.lines, s) +
               QVector<QVariant>{share(s)};
    };
    // The invoices naming no buyer keep a row of their own, after the listed buyers.
    QVector<QVariant> unknownRow;
    // The first kTopRows known rows, in the order the query returns them, are listed; every later
    // known row is added into 其他.
    int listed = 0, folded = 0;
    for (const StatsNamedRow& r : *rows) {
        if (r.unknown) {
            unknownRow = rowOf(kUnknownBuyer, QString(), r.sums);
        } else if (listed < kTopRows) {
            // Only buyers get a placeholder for an empty name; a goods row with no name keeps its
            // empty cell.
            const QString name = buyers && r.name.isEmpty() ? QStringLiteral("（无名称）") : r.name;
            t.rows << rowOf(name, r.model, r.sums);
            ++listed;
        } else {
            add(others, r.sums);
            ++folded;
        }
    }
    // The row order is: listed rows, then 其他 if anything was folded, then the unknown buyer, and
    // 合计 last, which isTotalRow relies on.
    if (folded > 0)
        t.rows << rowOf(kOthers, QString(), others);
    if (!unknownRow.isEmpty())
        t.rows << unknownRow;
    t.rows << rowOf(kTotal, QString(), total);
    if (Status s = addLeftOutNote(queries, filter, t); !s)
        return s;
    return t;
}

// Counts and shares become plain numbers and cents become money; Text, and any kind not listed,
// stays text.
WorkbookWriter::Kind workbookKind(Kind kind) {
    switch (kind) {
    case Kind::Count:
    case Kind::Share:
        return WorkbookWriter::Kind::Number;
    case Kind::Cents:
        return WorkbookWriter::Kind::Money;
    case Kind::Text:
        break;
    }
    return WorkbookWriter::Kind::Text;
}

} // namespace

// The word's position in the list is cast to StatsGrouping, so "month" becomes value 0 and "vat"
// value 5; a word not in the list gives nullopt.
std::optional<StatsGrouping> groupingOf(const QString& word) {
    static const QStringList words = {QStringLiteral("month"), QStringLiteral("quarter"),
                                      QStringLiteral("year"), QStringLiteral("buyer"),
                                      QStringLiteral("goods"), QStringLiteral("vat")};
    const int i = words.indexOf(word);
    return i < 0 ? std::nullopt : std::optional<StatsGrouping>(StatsGrouping(i));
}

// The VAT return is checked first and handed whole to vatreturn; only buyer and goods go to
// namedTable, and every other grouping goes to periodTable.
Result<StatsTable> compute(const Database& db, StatsGrouping grouping, const StatsFilter& filter) {
    if (grouping == StatsGrouping::VatReturn)
        return vatreturn::compute(db, filter);
    if (grouping == StatsGrouping::Buyer || grouping == StatsGrouping::Goods)
        return namedTable(db, grouping, filter);
    return periodTable(db, grouping, filter);
}

QString centsText(qint64 cents) {
    return hemlun::centsText(cents);
}

// The last row is always a total; any other row counts as one only when its index is listed in
// subtotalRows.
bool isTotalRow(const StatsTable& table, int row) {
    return row == table.rows.size() - 1 || table.subtotalRows.contains(row);
}

// A Share of 0.1234 reads as "12.34%", cents are formatted by hemlun::centsText, and text cells,
// like any unlisted kind, come back through toString.
QString cellText(const StatsTable& table, int row, int column) {
    const QVariant& v = table.rows.at(row).at(column);
    switch (table.columns.at(column).kind) {
    case Kind::Count:
        return QString::number(v.toLongLong());
    case Kind::Cents:
        return centsText(v.toLongLong());
    case Kind::Share:
        return QString::number(v.toDouble() * 100, 'f', 2) + QLatin1Char('%');
    case Kind::Text:
        break;
    }
    return v.toString();
}

// The heading line and every row keep only the inCommand columns, tab-separated. Each line, the
// last included, ends in a newline.
QString tabText(const StatsTable& table) {
    QStringList headings;
    for (const StatsTable::Column& c : table.columns) {
        if (c.inCommand)
            headings << c.heading;
    }
    QString text = headings.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 0; r < table.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns.size(); ++c) {
            if (table.columns.at(c).inCommand)
                cells << cellText(table, r, c);
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

// Every column is written, including those left out of tabText. Text columns are 24 wide and the
// others 16. If the writer cannot open, the function returns before any sheet exists; otherwise
// commit's status is the result.
Status writeWorkbook(const StatsTable& table, const QString& path) {
    WorkbookWriter writer(path);
    if (Status s = writer.open(); !s)
        return s;
    QList<WorkbookWriter::Column> columns;
    for (const StatsTable::Column& c : table.columns)
        columns << WorkbookWriter::Column{c.heading, workbookKind(c.kind),
                                          c.kind == Kind::Text ? 24.0 : 16.0};
    const int sheet = writer.addSheet(QStringLiteral("统计分析"), columns);
    for (const QVector<QVariant>& row : table.rows) {
        QVector<WorkbookWriter::Cell> cells;
        // The loop runs over the row's own cells and looks up each cell's column, so a row may not
        // hold more cells than there are columns.
        for (int c = 0; c < row.size(); ++c) {
            switch (table.columns.at(c).kind) {
            case Kind::Count:
                cells << WorkbookWriter::Cell(double(row.at(c).toLongLong()));
                break;
            case Kind::Cents:
                // Cents are divided by 100, so the sheet holds yuan: 12345 becomes 123.45. A share
                // stays a fraction such as 0.25.
                cells << WorkbookWriter::Cell(double(row.at(c).toLongLong()) / 100.0);
                break;
            case Kind::Share:
                cells << WorkbookWriter::Cell(row.at(c).toDouble());
                break;
            case Kind::Text:
                cells << WorkbookWriter::Cell(row.at(c).toString());
                break;
            }
        }
        writer.writeRow(sheet, cells);
    }
    return writer.commit();
}

} // namespace statstable
