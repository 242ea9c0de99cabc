#include "store/postgres/snapshot.h"

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/postgres/copy.h"
#include "store/postgres/logtriggers.h"
#include "store/serverwait.h"
#include "store/sqlquery.h"
#include "store/tablecopy.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>

namespace postgresql {
namespace {

Status run(const Database& db, const QString& statement) {
    sql::Query q(db.connection());
    return sql::exec(q, statement);
}

// Rows copied so far in all, for the caller's progress: `before` rows of earlier tables, `total` in
// all.
tablecopy::Progress rowsOf(const Progress& progress, const qint64& before, qint64 total) {
    if (!progress)
        return {};
    return [&progress, &before, total](qint64 rows) { return progress(before + rows, total); };
}

// While a writer at work is waited for, the caller is asked this often whether to go on.
constexpr int kLockPollMs = 100;

// Takes the tables' locks in the open transaction, waiting for a writer at work at most
// `busyTimeoutMs`. The server's own wait hears no stop: it waits in short turns, each in a
// savepoint so that a turn that timed out leaves the transaction usable, and asks `stillWanted`
// between them.
Status lockTables(const Database& server, const QStringList& names, int busyTimeoutMs,
                  const std::function<bool()>& stillWanted) {
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        const qint64 left = busyTimeoutMs - waiting.elapsed();
        if (Status s = run(server, QStringLiteral("SAVEPOINT hemlun_lock")); !s)
            return s;
        Status locked = run(
            server,
            QStringLiteral("SET LOCAL lock_timeout = %1").arg(qBound<qint64>(1, left, qint64(kLockPollMs))));
        if (locked)
            locked = run(server,
                         QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(names.join(QLatin1Char(','))));
        if (locked) {
            // The short turns that timed out before were no stop at another's lock.
            serverwait::takeLockTimeout();
            if (Status s = run(server, QStringLiteral("RELEASE SAVEPOINT hemlun_lock")); !s)
                return s;
            // A released savepoint's setting stays: the rest of the replace must not time out.
            return run(server, QStringLiteral("SET LOCAL lock_timeout = 0"));
        }
        if (Status s = run(server, QStringLiteral("ROLLBACK TO SAVEPOINT hemlun_lock")); !s)
            return s;
        if (!locked.is(ErrorKind::Busy))
            return locked;
        if (waiting.elapsed() >= busyTimeoutMs)
            return Status::failure(
                ErrorKind::Busy, QStringLiteral("其他工作站正在写入数据库，等待%1秒后仍未结束，请稍后再试。")
                                     .arg(QString::number(busyTimeoutMs / 1000.0, 'g', 3)));
        if (!stillWanted())
            return Status::failure(ErrorKind::Refused, QStringLiteral("已取消。"));
    }
}

} // namespace

Status writeSnapshot(const Database& server, const QString& file, RowCounts* counts,
                     const Progress& progress) {
    // One snapshot of the server for the counts and every table: the copy shows one moment.
    Transaction read(server.connection(), Transaction::Mode::Deferred);
    if (!read.started())
        return read.status();
    counts->clear();
    qint64 total = 0;
    for (const tables::Table* table : tables::all()) {
        Result<QVariant> rows =
            sql::singleValue(server.connection(), QStringLiteral("SELECT count(*) FROM ") + table->name);
        if (!rows)
            return rows.status();
        counts->insert(table->name, rows->toLongLong());
        total += rows->toLongLong();
    }
    if (progress && !progress(0, total))
        return Status::failure(ErrorKind::Refused, QStringLiteral("已取消。"));

    Result<std::shared_ptr<Database>> copy =
        Database::open(ConnectionDescription::sqliteFile(file), Database::Creation::IfMissing);
    if (!copy)
        return Status::failure(ErrorKind::Io, copy.error());
    Transaction write((*copy)->connection(), Transaction::Mode::Write);
    if (!write.started())
        return Status::failure(ErrorKind::Io, write.error());
    qint64 before = 0;
    for (const tables::Table* table : tables::all()) {
        // The new file's default rows make way for the server's.
        if (Status s = run(**copy, QStringLiteral("DELETE FROM ") + table->name); !s)
            return Status::failure(ErrorKind::Io, s.error());
        Result<qint64> rows = tablecopy::copyRows(server, **copy, *table, rowsOf(progress, before, total));
        if (!rows)
            return rows.status();
        before += *rows;
    }
    if (Status s = write.commit(); !s)
        return Status::failure(ErrorKind::Io, s.error());
    return read.commit();
}

Result<qint64> tableBytes(const Database& server) {
    Result<QVariant> bytes = sql::singleValue(
        server.connection(),
        QStringLiteral("SELECT coalesce(sum(pg_total_relation_size(c.oid)), 0) FROM pg_class c "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema() AND c.relkind = 'r'"));
    if (!bytes)
        return bytes.status();
    return bytes->toLongLong();
}

namespace {

// Replacing the content empties every table and takes the log back to the backup's: the tables'
// owner's work. An account's role is told so before anything is read, not with the server's
// "permission denied" halfway.
Status refuseUnlessOwner(const Database& server) {
    const Result<QVariant> owner = sql::singleValue(
        server.connection(),
        QStringLiteral("SELECT CASE WHEN pg_has_role(session_user, c.relowner, 'MEMBER') THEN '' "
                       "ELSE CAST(session_user AS text) END FROM pg_class c WHERE c.oid = to_regclass('主信息')"));
    if (!owner)
        return owner.status();
    const QString account = owner->toString();
    if (account.isEmpty())
        return Status::success();
    return Status::failure(ErrorKind::Refused,
                           QStringLiteral("账户“%1”不能恢复服务器上的数据：恢复会替换全部数据，只有数据库所有者"
                                          "（建立数据库时使用的账户）可以恢复。请用该账户登录后再恢复。")
                               .arg(account));
}

} // namespace

Status replaceContent(const Database& server, const Database& source, int busyTimeoutMs,
                      const Progress& progress) {
    if (Status s = refuseUnlessOwner(server); !s)
        return s;
    Result<QStringList> repeated = InvoiceStore(source).repeatedNumbers();
    if (!repeated)
        return repeated.status();
    if (!repeated->isEmpty())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("要恢复的数据中有重复的发票号：%1。服务器数据库中的发票号不能重复，"
                           "请先在单机上用“数据检查”更正发票号。")
                .arg(repeated->mid(0, 10).join(QStringLiteral("、"))));
    const Result<tablecopy::Tallies> expected = tablecopy::tallyAll(source);
    if (!expected)
        return expected.status();
    const qint64 total = expected->rows;

    Transaction tx(server.connection(), Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    // The rows go in as the backup kept them, its log included.
    if (Status s = quietLogForBulk(server.connection()); !s)
        return s;
    // A window kept waiting by the restore says so.
    if (Status s = run(server, QStringLiteral("SET LOCAL application_name = '%1'")
                                   .arg(ConnectionDescription::restoreApplication()));
        !s)
        return s;
    // Other workstations' writes wait for the new content instead of mixing with it; reads go on.
    QStringList names;
    for (const tables::Table* table : tables::all())
        names << table->name;
    if (Status s = lockTables(server, names, busyTimeoutMs, [&] { return !progress || progress(0, total); });
        !s)
        return s;
    const QVector<const tables::Table*>& all = tables::all();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (Status s = run(server, QStringLiteral("DELETE FROM ") + (*it)->name); !s)
            return s;
    }
    qint64 before = 0;
    for (int i = 0; i < all.size(); ++i) {
        const tables::Table& table = *all[i];
        Result<qint64> rows = copyTableChecked(
            source, server, table, expected->perTable[i], rowsOf(progress, before, total),
            QStringLiteral("核对不符：数据表“%1”的行数或金额合计与要恢复的数据不同。").arg(table.name));
        if (!rows)
            return rows.status();
        before += *rows;
    }
    if (progress && !progress(total, total))
        return Status::failure(ErrorKind::Refused, QStringLiteral("已取消。"));
    return tx.commit();
}

} // namespace postgresql
