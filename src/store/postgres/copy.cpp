#include "store/postgres/copy.h"

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/logrules.h"
#include "store/logstore.h"
#include "store/postgres/logtriggers.h"
#include "store/postgres/roles.h"
#include "store/postgres/schema.h"
#include "store/postgres/sequences.h"
#include "store/sqlquery.h"
#include "store/tablecopy.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QDir>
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

// The log: a server the window has started on holds the rows of its first account. A log is a
// record, so those rows stay; the source's follow them under the server's next keys.
bool isLog(const tables::Table& table) {
    return &table == &tables::operationLog();
}

// The source's log rows after the server's, checked to add up: the server's rows and the source's.
Result<qint64> appendLog(const Database& source, const Database& target, const QVector<double>& expected,
                         const std::function<bool(qint64)>& progress) {
    const tables::Table& log = tables::operationLog();
    Result<QVector<double>> there = tablecopy::tally(target, log);
    if (!there)
        return there.status();
    Result<qint64> rows = tablecopy::copyRows(source, target, log, progress, tablecopy::Keys::New);
    if (!rows)
        return rows;
    Result<QVector<double>> after = tablecopy::tally(target, log);
    if (!after)
        return after.status();
    QVector<double> both = expected;
    both[0] += there->value(0);
    if (!tablecopy::sameTally(both, *after))
        return Status::failure(
            QStringLiteral("复制后核对不符：数据表“%1”的行数与源数据库不同，未复制任何数据。").arg(log.name));
    return rows;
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

Result<Copied> copyInto(const Database& source, const Database& target, const Progress& progress,
                        const QString& origin) {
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
        const auto rowsSoFar = [&](qint64 rows) { return !progress || progress(before + rows, total); };
        if (isLog(table)) {
            Result<qint64> rows = appendLog(source, target, expected->perTable[i], rowsSoFar);
            if (!rows)
                return rows.status();
            before += *rows;
            copied.rows.append({table.name, *rows});
            continue;
        }
        if (holdsDefaultsOnly(table) || isAccounts(table)) {
            sql::Query clear(target.connection());
            if (Status s = sql::exec(clear, QStringLiteral("DELETE FROM ") + table.name); !s)
                return s;
        }
        Result<qint64> rows = copyTableChecked(
            source, target, table, expected->perTable[i], rowsSoFar,
            QStringLiteral("复制后核对不符：数据表“%1”的行数或金额合计与源数据库不同，未复制任何数据。")
                .arg(table.name));
        if (!rows)
            return rows.status();
        before += *rows;
        copied.rows.append({table.name, *rows});
    }
    // The copy itself is a row of the log, under whoever ran it, at the server's time.
    if (Status s = LogStore(target.connection())
                       .note(logrules::kImported, QDir::toNativeSeparators(origin),
                             QStringLiteral("迁移到服务器数据库"));
        !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return copied;
}

} // namespace postgresql
