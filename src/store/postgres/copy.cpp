#include "store/postgres/copy.h"

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/postgres/schema.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QStringList>
#include <cmath>

namespace postgresql {
namespace {

// Tables the schema fills with defaults; any other row in the target means it already holds data.
bool holdsDefaultsOnly(const tables::Table& table) {
    return &table == &tables::printOptions() || &table == &tables::templateFolders();
}

QStringList moneyColumns(const tables::Table& table) {
    QStringList names;
    for (const tables::Column& c : table.columns) {
        if (c.role == tables::Role::Money)
            names << c.name;
    }
    return names;
}

// The row count and the sum of each money column of `table`.
Result<QVector<double>> tally(const Database& db, const tables::Table& table) {
    QStringList parts{QStringLiteral("count(*)")};
    for (const QString& column : moneyColumns(table))
        parts << QStringLiteral("coalesce(sum(%1), 0)").arg(column);
    sql::Query q(db.connection());
    if (Status s =
            sql::exec(q, QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QLatin1Char(',')), table.name));
        !s)
        return s;
    Result<std::optional<QVector<double>>> row = sql::firstRow(q, [&](const sql::Query& r) {
        QVector<double> values;
        for (int i = 0; i < parts.size(); ++i)
            values << r.value(i).toDouble();
        return values;
    });
    if (!row)
        return row.status();
    return row->value_or(QVector<double>());
}

Result<qint64> copyTable(const Database& source, const Database& target, const tables::Table& table) {
    const QString columns = table.list();
    QStringList marks;
    for (int i = 0; i < table.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                               .arg(table.name, columns, marks.join(QLatin1Char(',')));
    // In the order of entry, so a table without a key lists its rows as before.
    const QString order = table.hasKey() ? table.columns.first().name : QStringLiteral("rowid");
    sql::Query read(source.connection());
    if (Status s =
            sql::exec(read, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table.name, order));
        !s)
        return s;
    sql::Query write(target.connection());
    qint64 copied = 0;
    QVariantList values;
    for (;;) {
        const sql::Step step = read.next();
        if (step == sql::Step::End)
            break;
        if (step == sql::Step::Failed)
            return read.status();
        values.clear();
        for (int i = 0; i < table.columns.size(); ++i)
            values << read.value(i);
        if (Status s = sql::exec(write, insert, values); !s)
            return Status::failure(
                s.kind(),
                QStringLiteral("数据表“%1”第%2行：%3").arg(table.name).arg(copied + 1).arg(s.error()));
        ++copied;
    }
    if (table.hasKey()) {
        // The next key drawn follows the largest copied one, so new rows never meet a copied key.
        const QString key = table.columns.first().name.toLower();
        if (Status s = sql::exec(
                write,
                QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce(max(%1), 0) + 1, "
                               "false) FROM %2")
                    .arg(key, table.name),
                {table.name, key});
            !s)
            return s;
    }
    return copied;
}

bool sameSums(const QVector<double>& a, const QVector<double>& b) {
    if (a.size() != b.size())
        return false;
    if (a.value(0) != b.value(0))
        return false;
    // Sums of the same values in another order may differ in the last bits; a cent may not.
    for (int i = 1; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) >= 0.005)
            return false;
    }
    return true;
}

} // namespace

Result<Copied> copyInto(const Database& source, const Database& target) {
    Result<QStringList> repeated = InvoiceStore(source).repeatedNumbers();
    if (!repeated)
        return repeated.status();
    if (!repeated->isEmpty())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("源数据库中有重复的发票号：%1。请先用“数据检查”更正发票号，再复制。")
                .arg(repeated->mid(0, 10).join(QStringLiteral("、"))));

    Transaction tx(target.connection(), Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    for (const tables::Table* table : tables::all()) {
        if (holdsDefaultsOnly(*table))
            continue;
        Result<QVector<double>> there = tally(target, *table);
        if (!there)
            return there.status();
        if (there->value(0) > 0)
            return Status::failure(
                ErrorKind::Refused,
                QStringLiteral("目标数据库不是空的（数据表“%1”中已有%2行），未复制任何数据。")
                    .arg(table->name)
                    .arg(qint64(there->value(0))));
    }
    Copied copied;
    for (const tables::Table* table : tables::all()) {
        if (holdsDefaultsOnly(*table)) {
            sql::Query clear(target.connection());
            if (Status s = sql::exec(clear, QStringLiteral("DELETE FROM ") + table->name); !s)
                return s;
        }
        Result<qint64> rows = copyTable(source, target, *table);
        if (!rows)
            return rows.status();
        Result<QVector<double>> from = tally(source, *table);
        if (!from)
            return from.status();
        Result<QVector<double>> to = tally(target, *table);
        if (!to)
            return to.status();
        if (!sameSums(*from, *to))
            return Status::failure(
                QStringLiteral("复制后核对不符：数据表“%1”的行数或金额合计与源数据库不同，未复制任何数据。")
                    .arg(table->name));
        copied.rows.append({table->name, *rows});
    }
    if (Status s = tx.commit(); !s)
        return s;
    return copied;
}

Result<Copied> copyInto(const Database& source, const ConnectionDescription& target) {
    auto db = Database::open(target, Database::Creation::IfMissing);
    if (!db)
        return db.status();
    Result<Copied> copied = copyInto(source, **db);
    if (!copied && (*db)->created()) {
        if (Status s = dropSchema((*db)->connection()); !s)
            return Status::failure(copied.kind(),
                                   copied.error() +
                                       QStringLiteral("\n（为复制新建的数据表未能删除：%1）").arg(s.error()));
    }
    return copied;
}

} // namespace postgresql
