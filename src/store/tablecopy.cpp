/*
 * Copies a table's rows between two databases one page at a time, and checks a copy by its row
 * count and money sums. copyRows reads pages of rows that start after the last order value seen.
 * It writes each row into the target with its own INSERT and reports progress after every page.
 * tally and tallyAll sum each table. sameTally compares two tallies, with exact row counts and
 * sums allowed to differ by less than half a cent.
 */
#include "store/tablecopy.h"

#include "store/database.h"
#include "store/recordmap.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace tablecopy {
namespace {

// Rows read per page: large enough that a page costs little beside its rows, small enough that a
// stop is heard soon and memory stays small.
constexpr int kRowsPerPage = 5000;

// The column rows are entered in order of: the key, or the engine's entry order.
QString orderColumn(const Database& source, const tables::Table& table) {
    // A keyed table's first column is its key; a table without a key is ordered by the dialect's
    // entry order.
    return table.hasKey() ? table.columns.first().name : dialectOf(source.connection()).entryOrder();
}

Status stopped() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("已取消。"));
}

} // namespace

Result<qint64> copyRows(const Database& source, const Database& target, const tables::Table& table,
                        const Progress& progress, Keys keys) {
    const bool withKey = keys == Keys::Kept;
    const QStringList names = table.names(withKey);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                               .arg(table.name, table.list(withKey), marks.join(QLatin1Char(',')));
    const QString order = orderColumn(source, table);
    // The order column is read on its own, whether or not it is one of the columns copied.
    records::SelectList selected;
    QVector<records::PlacedValue> columns;
    for (const QString& name : names)
        columns << selected.add(name);
    // The order column is added on its own, so `last` can still be read when Keys::New leaves the
    // key out of the copied columns.
    const records::PlacedValue orderValue = selected.add(order);
    // Each page starts after the last order value read, so no row is repeated or skipped and no
    // OFFSET scan is needed.
    const QString page = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                             .arg(selected.text(), table.name, order)
                             .arg(kRowsPerPage);
    sql::Query write(target.connection());
    qint64 copied = 0;
    // Starting below any integer key makes the first page begin at the table's first row.
    QVariant last = qlonglong(std::numeric_limits<qint64>::min());
    QVariantList values;
    for (bool more = true; more;) {
        sql::Query read(source.connection());
        if (Status s = sql::exec(read, page, {last}); !s)
            return s;
        int inPage = 0;
        for (;;) {
            const sql::Step step = read.next();
            if (step == sql::Step::End)
                break;
            if (step == sql::Step::Failed)
                return read.status();
            values.clear();
            for (const records::PlacedValue& column : columns)
                values << column.value(read);
            // `last` is updated on every row, so the next page starts just after the final row
            // copied.
            last = orderValue.value(read);
            if (Status s = sql::exec(write, insert, values); !s)
                return Status::failure(
                    s.kind(),
                    QStringLiteral("数据表“%1”第%2行：%3").arg(table.name).arg(copied + 1).arg(s.error()));
            ++copied;
            ++inPage;
        }
        // A short page is the last one. A full page always leads to one more read, which may find
        // nothing.
        more = inPage == kRowsPerPage;
        // The progress callback is asked only after a page has been written. Rows already inserted
        // stay in the target's transaction, which the caller holds.
        if (progress && !progress(copied))
            return stopped();
    }
    return copied;
}

Result<QVector<double>> tally(const Database& db, const tables::Table& table) {
    records::SelectList columns;
    // The first value is the row count, followed by one sum for each money column in the table's
    // column order.
    QVector<records::PlacedValue> parts{columns.add(QStringLiteral("count(*)"))};
    for (const tables::Column& c : table.columns) {
        if (c.role == tables::Role::Money)
            parts << columns.add(QStringLiteral("coalesce(sum(%1), 0)").arg(c.name));
    }
    sql::Query q(db.connection());
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM %2").arg(columns.text(), table.name)); !s)
        return s;
    Result<std::optional<QVector<double>>> row = sql::firstRow(q, [&](const sql::Query& r) {
        QVector<double> values;
        for (const records::PlacedValue& part : parts)
            values << part.value(r).toDouble();
        return values;
    });
    if (!row)
        return row.status();
    return row->value_or(QVector<double>());
}

bool sameTally(const QVector<double>& a, const QVector<double>& b) {
    if (a.size() != b.size() || a.value(0) != b.value(0))
        return false;
    // Sums of the same values in another order may differ in the last bits; a cent may not.
    for (int i = 1; i < a.size(); ++i) {
        // The two sums agree below half a cent: 100.004 and 100.000 match, while 100.005 and
        // 100.000 do not.
        if (std::fabs(a[i] - b[i]) >= 0.005)
            return false;
    }
    return true;
}

Result<Tallies> tallyAll(const Database& db) {
    Tallies all;
    for (const tables::Table* table : tables::all()) {
        Result<QVector<double>> t = tally(db, *table);
        if (!t)
            return t.status();
        all.perTable << *t;
        // The row count comes back as a double and is converted back to an integer before it is
        // added up.
        all.rows += qint64(t->value(0));
    }
    return all;
}

} // namespace tablecopy
