/*
 * Copies, checks and swaps whole SQLite database files through SQLite's C API, beside the Qt
 * connection the program normally uses. copy() takes one read snapshot of a source file, counts
 * its rows and backs it up page by page into a target; inspect() opens a candidate file read-only
 * and refuses it unless its id, version, integrity, columns and objects all pass; replaceContent()
 * backs a file into the live connection. Long steps ask the caller's Progress whether to go on,
 * and a false answer ends with the Refused cancel status; LockWait and StopWhenUnwanted carry that
 * question into lock waits and long statements.
 */
#include "store/sqlite/snapshot.h"

#include "store/schema.h"
#include "store/sqlite/lockwait.h"
#include "store/sqlite/schema.h"
#include "store/sqlite/sqlitedialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <optional>
#include <sqlite3.h>

namespace snapshot {
namespace {

// Pages copied per backup step: 4 MB with the usual 4 KB pages, so progress moves and a stop is
// heard often enough.
constexpr int kPagesPerStep = 1024;
// SQLite virtual machine steps between two questions whether a check is still wanted.
constexpr int kStepsPerQuestion = 200000;

// A connection of our own, straight on SQLite, closed on destruction.
class Connection {
public:
    // m_db may be set even when opening fails, which lets reasonOf read its message; m_rc starts
    // as an error, so isOpen() is true only after a successful open.
    Connection(const QString& path, int flags) {
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    }
    // Closes whatever the open gave, a failed handle included; closing a null pointer is a no-op
    // in SQLite.
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_rc == SQLITE_OK; }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Null when the Qt driver gives no handle or one that is not a sqlite3*, as with another engine.
sqlite3* handleOf(const Database& db) {
    const QSqlDatabase connection = db.connection();
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Waits for a lock asking the caller between short sleeps, so that a stop is heard while another
// program holds the file.
sqlite::LockWait lockWait(sqlite3* db, int timeoutMs, const Progress& progress) {
    // The lambda holds progress by reference, so the caller's Progress must outlive the returned
    // LockWait; progress(0, 0) only asks whether to go on, with no counts.
    return sqlite::LockWait(db, timeoutMs,
                            progress ? std::function<bool()>([&progress] { return progress(0, 0); })
                                     : std::function<bool()>());
}

// Interrupts a long statement, such as the integrity check, once the caller no longer wants it.
class StopWhenUnwanted {
public:
    // Without a Progress no handler is set and a statement runs to its end.
    StopWhenUnwanted(sqlite3* db, const Progress& progress) : m_db(db), m_progress(progress) {
        if (m_progress)
            sqlite3_progress_handler(m_db, kStepsPerQuestion, &StopWhenUnwanted::ask, this);
    }
    // Removes the handler before m_db closes; in inspect the optional is declared after the
    // connection, so it is destroyed first.
    ~StopWhenUnwanted() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    StopWhenUnwanted(const StopWhenUnwanted&) = delete;
    StopWhenUnwanted& operator=(const StopWhenUnwanted&) = delete;

    bool stopped() const { return m_stopped; }

private:
    // Once stopped it stays stopped without asking again; a nonzero return makes SQLite abort the
    // running statement with SQLITE_INTERRUPT.
    static int ask(void* self) {
        auto* s = static_cast<StopWhenUnwanted*>(self);
        s->m_stopped = s->m_stopped || !s->m_progress(0, 0);
        return s->m_stopped ? 1 : 0;
    }

    sqlite3* m_db;
    // Held by reference: the Progress given to the constructor must outlive this object.
    const Progress& m_progress;
    bool m_stopped = false;
};

Status stopped() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("已取消。"));
}

// Masking drops the extended part, so SQLITE_BUSY_SNAPSHOT (517) counts as SQLITE_BUSY (5).
bool isBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// The reason behind an SQLite result code, in the operator's words.
QString reasonOf(sqlite3* db, int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开或创建文件（文件夹不存在或没有权限）");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有写入权限");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘时出错");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("文件不是数据库");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序使用");
    // Other codes use the connection's own message when there is a connection, else SQLite's
    // generic text for the code.
    default:
        return QStringLiteral("数据库错误（%1）")
            .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
}

QString busyText(int busyTimeoutMs) {
    // Seconds to three significant digits: 5000 ms reads 5, 2500 reads 2.5, 12345 reads 12.3.
    return QStringLiteral("数据库正被其他程序写入，等待%1秒后仍未结束，请稍后再试。")
        .arg(QString::number(busyTimeoutMs / 1000.0, 'g', 3));
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Runs `sql` and gives its first column of the first row; SQLITE_DONE when there is no row.
int firstValue(sqlite3* db, const QByteArray& sql, QVariant* value) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // Integers stay numbers; any other type, NULL included, is read as text.
        if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER)
            *value = qlonglong(sqlite3_column_int64(stmt, 0));
        else
            *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // A row becomes SQLITE_OK; without a row SQLITE_DONE comes back and *value is left
        // untouched, which callers treat as a failure.
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The columns of `table`, an empty list when there is none; on failure `rc` receives SQLite's code.
Result<QStringList> tableColumns(sqlite3* db, const QString& table, int* rc) {
    QString quoted = table;
    // Doubling quotes keeps any name one quoted identifier: a"b is written as a""b inside the
    // quotes.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    // The status text stays empty; callers explain the failure from *rc.
    if (*rc != SQLITE_OK)
        return Status::failure(QString());
    QStringList columns;
    while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    if (*rc != SQLITE_DONE)
        return Status::failure(QString());
    *rc = SQLITE_OK;
    return columns;
}

// The row count of every table, by name. Table names come from the file itself and cannot be bound,
// so each is quoted as an identifier.
int readCounts(sqlite3* db, TableCounts* counts) {
    // The list is emptied first, so a failure partway leaves only the tables counted so far.
    counts->clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1,
                                &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    QStringList tables;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // The name listing is finalized before any count runs, so only one statement is open at a
    // time.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return rc;
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        QVariant rows;
        rc = firstValue(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quoted).toUtf8(), &rows);
        if (rc != SQLITE_OK)
            return rc;
        counts->append(TableRows{table, rows.toLongLong()});
    }
    return SQLITE_OK;
}

// The triggers and views the program did not make.
int readForeignObjects(sqlite3* db, QVector<schema::ForeignObject>* found) {
    const QByteArray sql = sqlite::dialect().foreignObjects().toUtf8();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        found->append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))});
    sqlite3_finalize(stmt);
    // Ending without SQLITE_DONE passes the step's code on; found may already hold the rows read
    // before it.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

// The counts are read inside the same read transaction as the backup, so they describe exactly the
// copied content.
Status copy(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs, TableCounts* counts,
            const Progress& progress) {
    Connection source(sourcePath, SQLITE_OPEN_READONLY);
    // Damage and non-database answers are Damaged, anything else Io; the reason uses the source
    // connection's message.
    const auto unreadable = [&](int rc) {
        const int code = rc & 0xff;
        return Status::failure(code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? ErrorKind::Damaged
                                                                               : ErrorKind::Io,
                               QStringLiteral("无法读取数据库“%1”：%2")
                                   .arg(nativePath(sourcePath), reasonOf(source.handle(), rc)));
    };
    if (!source.isOpen())
        return unreadable(SQLITE_CANTOPEN);
    const sqlite::LockWait waitForSource = lockWait(source.handle(), busyTimeoutMs, progress);
    // One read transaction over the counts and every backup step: the copy is one snapshot, and a
    // writer elsewhere waits for it instead of restarting it.
    sqlite3_exec(source.handle(), "BEGIN", nullptr, nullptr, nullptr);
    // Order of checks: a stop heard while waiting for the lock, then a lock still held after the
    // wait, then any other read failure.
    if (int rc = readCounts(source.handle(), counts); rc != SQLITE_OK) {
        if (waitForSource.stopped())
            return stopped();
        if (isBusy(rc))
            return Status::failure(ErrorKind::Busy, busyText(busyTimeoutMs));
        return unreadable(rc);
    }

    // The target file is created if missing; the source's shared lock is already held at this
    // point.
    Connection target(targetPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const auto unwritable = [&](int rc) {
        return Status::failure(
            ErrorKind::Io,
            QStringLiteral("无法写入“%1”：%2").arg(nativePath(targetPath), reasonOf(target.handle(), rc)));
    };
    if (!target.isOpen())
        return unwritable(SQLITE_CANTOPEN);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        return unwritable(sqlite3_errcode(target.handle()));
    int rc = SQLITE_OK;
    // sqlite3_backup_step gives SQLITE_OK while pages remain and SQLITE_DONE after the last; any
    // other code ends the loop and is judged below.
    while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK) {
        const qint64 total = sqlite3_backup_pagecount(backup);
        // The page count is known after the first step: with 10000 pages, the first report is
        // progress(1024, 10000).
        if (progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
            sqlite3_backup_finish(backup);
            return stopped();
        }
    }
    sqlite3_backup_finish(backup);
    // Ends the read transaction begun before the counts, once the backup object is finished.
    sqlite3_exec(source.handle(), "COMMIT", nullptr, nullptr, nullptr);
    // Busy means the wait ran out, damage is blamed on the source file, and anything else on the
    // target.
    if (rc != SQLITE_DONE) {
        if (isBusy(rc))
            return Status::failure(ErrorKind::Busy, busyText(busyTimeoutMs));
        const int code = rc & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            return Status::failure(
                ErrorKind::Damaged,
                QStringLiteral("无法读取数据库“%1”：%2").arg(nativePath(sourcePath), reasonOf(nullptr, rc)));
        return unwritable(rc);
    }
    return Status::success();
}

Result<Inspection> inspect(const QString& path, const Progress& progress, const QString& shownAs) {
    // shownAs only names the file in messages; the file opened is always path.
    const QString name = nativePath(shownAs.isEmpty() ? path : shownAs);
    // Checked first so a missing file gives NotFound; the read-only open would not create it.
    if (!QFileInfo(path).isFile())
        return Status::failure(ErrorKind::NotFound, QStringLiteral("找不到数据库文件“%1”。").arg(name));
    Connection db(path, SQLITE_OPEN_READONLY);
    std::optional<StopWhenUnwanted> unwanted;
    // A stop is checked first, because a statement the handler aborted fails with
    // SQLITE_INTERRUPT, which would otherwise be reported as an Io failure.
    const auto damaged = [&](int rc) {
        if (unwanted && unwanted->stopped())
            return stopped();
        const int code = rc & 0xff;
        if (code == SQLITE_NOTADB)
            return Status::failure(ErrorKind::Refused, QStringLiteral("“%1”不是本软件的数据库。").arg(name));
        return Status::failure(code == SQLITE_CORRUPT ? ErrorKind::Damaged : ErrorKind::Io,
                               QStringLiteral("无法读取数据库“%1”：%2").arg(name, reasonOf(db.handle(), rc)));
    };
    if (!db.isOpen())
        return damaged(SQLITE_CANTOPEN);
    // The integrity check walks every table and index; a cache larger than the default 2 MB spares
    // it reading the same pages from the system again and again.
    sqlite3_exec(db.handle(), "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    unwanted.emplace(db.handle(), progress);

    QVariant appId;
    if (int rc = firstValue(db.handle(), "PRAGMA application_id", &appId); rc != SQLITE_OK)
        return damaged(rc);
    if (appId.toLongLong() != schema::kApplicationId)
        return Status::failure(ErrorKind::Refused, QStringLiteral("“%1”不是本软件的数据库。").arg(name));
    QVariant version;
    if (int rc = firstValue(db.handle(), "PRAGMA user_version", &version); rc != SQLITE_OK)
        return damaged(rc);
    // Checked before isKnownVersion so a newer file gets the message asking for an upgrade.
    if (version.toInt() > schema::kVersion)
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("数据库“%1”由更新版本的软件创建，请升级本软件后再恢复。").arg(name));

    if (!schema::isKnownVersion(version.toInt()))
        return Status::failure(ErrorKind::Refused,
                               QStringLiteral("数据库“%1”的结构版本（%2）无法识别，不是完整的本软件数据库。")
                                   .arg(name)
                                   .arg(version.toInt()));

    QVariant verdict;
    // With a limit of 1 the check stops at the first problem and returns its description instead
    // of ok.
    if (int rc = firstValue(db.handle(), "PRAGMA integrity_check(1)", &verdict); rc != SQLITE_OK)
        return damaged(rc);
    if (verdict.toString() != QLatin1String("ok"))
        return Status::failure(ErrorKind::Damaged,
                               QStringLiteral("数据库“%1”已损坏（%2）。").arg(name, verdict.toString()));
    int failed = SQLITE_OK;
    // tableColumns writes its SQLite code into failed, so when missingPart fails that code
    // explains why.
    const auto columnsOf = [&](const QString& table) { return tableColumns(db.handle(), table, &failed); };
    Result<QString> missing = schema::missingPart(version.toInt(), columnsOf);
    if (!missing)
        return damaged(failed);
    if (!missing->isEmpty())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("数据库“%1”缺少%2，不是完整的本软件数据库。").arg(name, *missing));
    QVector<schema::ForeignObject> foreign;
    if (int rc = readForeignObjects(db.handle(), &foreign); rc != SQLITE_OK)
        return damaged(rc);
    if (!foreign.isEmpty())
        return Status::failure(ErrorKind::Refused, QStringLiteral("数据库“%1”%2，不能使用。")
                                                       .arg(name, schema::foreignObjectsText(foreign)));
    Inspection result;
    result.schemaVersion = version.toInt();
    if (int rc = readCounts(db.handle(), &result.counts); rc != SQLITE_OK)
        return damaged(rc);
    return result;
}

Status replaceContent(const Database& live, const QString& sourcePath, int busyTimeoutMs,
                      const Progress& progress) {
    // The Qt connection's own sqlite3 handle: the new content is written through the program's
    // open connection.
    sqlite3* target = handleOf(live);
    if (!target)
        return Status::failure(ErrorKind::Io, QStringLiteral("数据库未打开。"));
    Connection source(sourcePath, SQLITE_OPEN_READONLY);
    if (!source.isOpen())
        return Status::failure(ErrorKind::Io,
                               QStringLiteral("无法读取数据库“%1”：%2")
                                   .arg(nativePath(sourcePath), reasonOf(source.handle(), SQLITE_CANTOPEN)));

    int rc = SQLITE_OK;
    bool stoppedHere = false;
    bool started = false;
    {
        // Scoped to this block so the wait ends, and is destroyed, before the busy timeout is
        // reset below.
        const sqlite::LockWait waitForOthers = lockWait(target, busyTimeoutMs, progress);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source.handle(), "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            started = true;
            // The steps all run in one write transaction of the live connection, which holds its
            // lock from the first step to the last: other connections never see a mix, and a stop
            // or a crash midway rolls back to the old content.
            while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK) {
                const qint64 total = sqlite3_backup_pagecount(backup);
                if (progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
                    stoppedHere = true;
                    break;
                }
            }
            sqlite3_backup_finish(backup);
        }
        // A stop answered during a lock wait counts as well as one in the loop.
        stoppedHere = stoppedHere || waitForOthers.stopped();
    }
    // sqlite3_busy_timeout replaces any busy handler left on the connection, giving back the
    // timeout the Qt connection normally uses; every path that reached the backup passes here.
    sqlite3_busy_timeout(target, sqlite::kQtBusyTimeoutMs);
    if (stoppedHere)
        return stopped();
    // SQLITE_DONE from the last step means every page was copied.
    if (rc == SQLITE_DONE)
        return Status::success();
    if (isBusy(rc))
        return Status::failure(ErrorKind::Busy, busyText(busyTimeoutMs));
    if (!started) // the connection still has a statement running
        return Status::failure(ErrorKind::Busy, QStringLiteral("数据库正在使用中，请关闭其他窗口后再试。"));
    return Status::failure(
        ErrorKind::Io,
        QStringLiteral("无法写入数据库“%1”：%2").arg(nativePath(live.path()), reasonOf(target, rc)));
}

// Switches the file at path to the delete journal mode through a separate short-lived connection.
Status useRollbackJournal(const QString& path) {
    Connection db(path, SQLITE_OPEN_READWRITE);
    QVariant mode;
    int rc = db.isOpen() ? firstValue(db.handle(), "PRAGMA journal_mode = DELETE", &mode) : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK && mode.toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK)
        return Status::failure(ErrorKind::Io, QStringLiteral("无法设置数据库“%1”的日志模式：%2")
                                                  .arg(nativePath(path), reasonOf(db.handle(), rc)));
    return Status::success();
}

Result<TableCounts> tableCounts(const Database& db) {
    sqlite3* handle = handleOf(db);
    if (!handle)
        return Status::failure(QStringLiteral("数据库未打开。"));
    TableCounts counts;
    if (int rc = readCounts(handle, &counts); rc != SQLITE_OK)
        return Status::failure(reasonOf(handle, rc));
    return counts;
}

} // namespace snapshot
