#include "store/postgres/copy.h"

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/postgres/logtriggers.h"
#include "store/postgres/roles.h"
#include "store/postgres/schema.h"
#include "store/postgres/sequences.h"
#include "store/sqlquery.h"
#include "store/tablecopy.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QStringList>

namespace postgresql {
namespace {

// Tables the schema fills with defaults; any other row in the target means it already holds data.
bool holdsDefaultsOnly(const tables::Table& table) {
    return &table == &tables::printOptions() || &table == &tables::templateFolders();
}

// The accounts: a server the window has started on holds the first account made there.
bool isAccounts(const tables::Table& table) {
    return &table == &tables::users();
}

// The log: a server the window has started on holds the rows of its first account. The file's log
// takes its place with its own keys.
bool isLog(const tables::Table& table) {
    return &table == &tables::operationLog();
}

} // namespace

Result<qint64> copyTableChecked(const Database& source, const Database& target, const tables::Table& table,
                                const QVector<double>& expected, const std::function<bool(qint64)>& progress,
                                const QString& mismatch) {
    Result<qint64> rows = tablecopy::copyRows(source, target, table, progress);
    if (!rows)
        return rows;
    if (Status s = moveKeySequenceForward(target.connection(), table); !s)
        return s;
    Result<QVector<double>> copied = tablecopy::tally(target, table);
    if (!copied)
        return copied.status();
    if (!tablecopy::sameTally(expected, *copied))
        return Status::failure(mismatch);
    if (isAccounts(table)) {
        Result<bool> roles = usesAccountRoles(target.connection());
        if (!roles)
            return roles.status();
        if (*roles) {
            if (Status s = forgetTablePasswords(target.connection()); !s)
                return s;
        }
    }
    return rows;
}

Result<Copied> copyInto(const Database& source, const Database& target, const Progress& progress) {
    Result<QStringList> repeated = InvoiceStore(source).repeatedNumbers();
    if (!repeated)
        return repeated.status();
    if (!repeated->isEmpty())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("源数据库中有重复的发票号：%1。请先用“数据检查”更正发票号，再复制。")
                .arg(repeated->mid(0, 10).join(QStringLiteral("、"))));
    const Result<tablecopy::Tallies> expected = tablecopy::tallyAll(source);
    if (!expected)
        return expected.status();
    const qint64 total = expected->rows;

    Transaction tx(target.connection(), Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    // The rows go in as they were in the file, its log included.
    if (Status s = quietLogForBulk(target.connection()); !s)
        return s;
    for (const tables::Table* table : tables::all()) {
        if (holdsDefaultsOnly(*table) || isAccounts(*table) || isLog(*table))
            continue;
        Result<QVector<double>> there = tablecopy::tally(target, *table);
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
    qint64 before = 0;
    const QVector<const tables::Table*>& all = tables::all();
    for (int i = 0; i < all.size(); ++i) {
        const tables::Table& table = *all[i];
        // Accounts made on the server at its first start give way to the source's, if it has any.
        if (isAccounts(table) && expected->perTable[i].value(0) == 0) {
            copied.rows.append({table.name, 0});
            continue;
        }
        if (holdsDefaultsOnly(table) || isAccounts(table) || isLog(table)) {
            sql::Query clear(target.connection());
            if (Status s = sql::exec(clear, QStringLiteral("DELETE FROM ") + table.name); !s)
                return s;
        }
        const auto rowsSoFar = [&](qint64 rows) { return !progress || progress(before + rows, total); };
        Result<qint64> rows = copyTableChecked(
            source, target, table, expected->perTable[i], rowsSoFar,
            QStringLiteral("复制后核对不符：数据表“%1”的行数或金额合计与源数据库不同，未复制任何数据。")
                .arg(table.name));
        if (!rows)
            return rows.status();
        before += *rows;
        copied.rows.append({table.name, *rows});
    }
    if (Status s = tx.commit(); !s)
        return s;
    return copied;
}

} // namespace postgresql
