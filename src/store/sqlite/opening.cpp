/*
 * Opens a database file as a Qt SQL connection and decides what to do with it. A missing file is
 * first built under a temporary name beside it and renamed into place, then every file goes
 * through the same path: its first bytes are checked without SQLite, the connection opens and gets
 * its SQL functions, and under a lock wait the file is judged ours, empty or refused. An empty
 * SQLite file gets the schema in place and an older one of ours is migrated. Only after all that
 * is the engine told to make the log triggers on the first write.
 */
#include "store/sqlite/opening.h"

#include "base/datafoldernames.h"

#include "store/schema.h"
#include "store/sqlite/embeddedengine.h"
#include "store/sqlite/lockwait.h"
#include "store/sqlite/statements.h"
#include "store/sqlite/initialsfunction.h"
#include "store/sqlite/logfunctions.h"
#include "store/sqlite/readingfunctions.h"
#include "store/sqlite/schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace sqlite {
namespace {

// Names the connection that only builds a new file.
QString nextBuilderName() {
    // Each call gets a distinct name, so two builders at once never share a Qt connection name;
    // relaxed ordering is enough because only uniqueness counts.
    static QAtomicInt counter;
    return QStringLiteral("hemlun-new-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Appended to the refusals and open failures, telling the user the file was left as it was;
// createNew's own failures do not carry it.
const QString kUnchanged = QStringLiteral("文件未作任何改动。");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Status notOurs(const QString& path) {
    return Status::failure(ErrorKind::Refused,
                           QStringLiteral("文件“%1”不是本软件的数据库，已拒绝打开。").arg(shown(path)) +
                               kUnchanged);
}

Status damaged(const QString& path, const QString& why) {
    return Status::failure(
        ErrorKind::Damaged,
        QStringLiteral("数据库“%1”已损坏，无法打开（%2）。请从备份恢复数据库。").arg(shown(path), why) +
            kUnchanged);
}

// A database of ours that lacks what this program needs: `what` follows the file's name.
Status incomplete(const QString& path, const QString& what) {
    return Status::failure(
        ErrorKind::Damaged,
        QStringLiteral("数据库“%1”%2，不是完整的本软件数据库，已拒绝打开。请从备份恢复数据库。")
                .arg(shown(path), what) +
            kUnchanged);
}

// A statement on a file that starts like an SQLite database failed: tell damage from a file held
// by another program from anything else.
Status refusal(const QString& path, const QSqlError& error) {
    // Busy and Damaged get their own messages; every other kind falls to the generic one carrying
    // the driver's text.
    switch (errorKind(error.nativeErrorCode().toInt())) {
    case ErrorKind::Busy:
        return Status::failure(
            ErrorKind::Busy,
            QStringLiteral("数据库“%1”正被其他程序使用，请关闭该程序后再试。").arg(shown(path)) + kUnchanged);
    case ErrorKind::Damaged:
        return damaged(path, error.databaseText());
    default:
        return Status::failure(QStringLiteral("无法打开数据库“%1”：%2。").arg(shown(path), error.text()) +
                               kUnchanged);
    }
}

// Looks at the first bytes, without SQLite: a file that was a database once and lost its content
// is damaged; one that never was an SQLite file is not ours.
Status checkBytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return notOurs(path);
    // An existing file of length zero is reported as damaged rather than being set up as a new
    // database.
    if (info.size() == 0)
        return damaged(path, QStringLiteral("文件长度为零"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("无法打开数据库“%1”：%2。").arg(shown(path), file.errorString()) + kUnchanged);
    // The first 100 bytes are the SQLite header; a shorter file yields fewer, and the checks below
    // work on whatever came back.
    const QByteArray head = file.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (head.startsWith(magic))
        return Status::success();
    // Only a head made entirely of zero bytes counts as damaged; a short file with any non-zero
    // byte and no magic is not ours.
    if (head.count('\0') == head.size())
        return damaged(path, QStringLiteral("文件开头全部为零"));
    return notOurs(path);
}

Result<int> pragmaValue(QSqlDatabase db, const QString& path, const QString& statement) {
    QSqlQuery query(db);
    // A failed statement and a statement without a row are both classified by refusal.
    if (!query.exec(statement) || !query.next())
        return refusal(path, query.lastError());
    return query.value(0).toInt();
}

struct Kind {
    bool empty = false; // an SQLite file without any table: set up as new
    int version = 0;
};

// Decides whether an existing SQLite file is ours, without writing to it.
Result<Kind> checkExisting(QSqlDatabase db, const QString& path, bool refuseForeign) {
    Result<int> appId = pragmaValue(db, path, QStringLiteral("PRAGMA application_id"));
    if (!appId)
        return appId.status();
    Result<int> tables = pragmaValue(db, path, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!tables)
        return tables.status();
    Kind kind;
    // Only application_id 0 with no table at all is empty; a file with tables must carry
    // schema::kApplicationId, so one with tables and id 0 is refused unless that constant is 0.
    kind.empty = (*appId == 0 && *tables == 0);
    if (kind.empty)
        return kind;
    if (*appId != schema::kApplicationId)
        return notOurs(path);
    Result<int> userVersion = pragmaValue(db, path, QStringLiteral("PRAGMA user_version"));
    if (!userVersion)
        return userVersion.status();
    // Checked before isKnownVersion, so a file from a newer release gets the upgrade message
    // instead of "unrecognised version".
    if (*userVersion > schema::kVersion)
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("数据库“%1”由更新版本的软件创建，请升级本软件后再打开。").arg(shown(path)) +
                kUnchanged);
    if (!schema::isKnownVersion(*userVersion))
        return incomplete(path, QStringLiteral("的结构版本（%1）无法识别").arg(*userVersion));
    const auto columnsOf = [&](const QString& table) -> Result<QStringList> {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            return refusal(path, query.lastError());
        QStringList columns;
        while (query.next())
            columns << query.value(1).toString();
        return columns;
    };
    Result<QString> missing = schema::missingPart(*userVersion, columnsOf);
    if (!missing)
        return missing.status();
    if (!missing->isEmpty())
        return incomplete(path, QStringLiteral("缺少") + *missing);
    // Foreign triggers and views are looked for only in a file that passed every other check, and
    // before any migration could run them.
    if (refuseForeign) {
        Result<QVector<schema::ForeignObject>> foreign = schema::foreignObjects(db);
        if (!foreign)
            return Status::failure(QStringLiteral("无法打开数据库“%1”：%2。").arg(shown(path), foreign.error()) +
                                   kUnchanged);
        if (!foreign->isEmpty())
            return Status::failure(ErrorKind::Refused,
                                   QStringLiteral("数据库“%1”%2，已拒绝打开。请删除它们或从备份恢复数据库。")
                                           .arg(shown(path), schema::foreignObjectsText(*foreign)) +
                                       kUnchanged);
    }
    kind.version = *userVersion;
    return kind;
}

// Sets up a new database beside `path` and moves it into place only when complete, so that an
// interrupted first start never leaves a half-made DataBase.mdb behind.
Status createNew(const QString& path) {
    // The temporary file sits in the target's own folder, so the later rename never crosses file
    // systems.
    QTemporaryFile file(QDir(QFileInfo(path).absolutePath()).filePath(datafolder::kTemporaryPrefix +
                                                                       QStringLiteral("XXXXXX")));
    if (!file.open())
        return Status::failure(QStringLiteral("无法创建数据库“%1”：%2").arg(shown(path), file.errorString()));
    // Closed so SQLite can open the path itself; the QTemporaryFile object still holds the name
    // and removes the file on destruction unless told otherwise.
    file.close();
    const QString name = nextBuilderName();
    Status created = Status::success();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file.fileName());
        if (!db.open())
            created = Status::failure(db.lastError().text());
        else
            created = createSchema(db);
        forgetStatements(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!created)
        return Status::failure(QStringLiteral("无法创建数据库“%1”：%2").arg(shown(path), created.error()));
    // QFile::rename does not overwrite an existing file; on failure the temporary file is still
    // auto-removed.
    if (!QFile::rename(file.fileName(), path))
        return Status::failure(QStringLiteral("无法创建数据库“%1”：无法写入文件").arg(shown(path)));
    // The file now lives under `path`, so the destructor must not remove it.
    file.setAutoRemove(false);
    return Status::success();
}

} // namespace

Result<int> schemaVersion(QSqlDatabase db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return Status::failure(query.lastError().text());
    return query.value(0).toInt();
}

Status open(const QString& path, const QString& connectionName, int busyTimeoutMs,
            const std::function<bool()>& stillWanted, bool refuseForeign) {
    // A freshly built file still goes through checkBytes and checkExisting below like any other.
    if (!QFileInfo::exists(path)) {
        if (Status s = createNew(path); !s)
            return s;
    }
    if (Status s = checkBytes(path); !s)
        return s;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return refusal(path, db.lastError());
    // Registered before the checks and any migration run a statement on this connection.
    if (Status s = registerReadings(db); !s)
        return s;
    if (Status s = registerInitials(db); !s)
        return s;
    if (Status s = registerLogFunctions(db); !s)
        return s;

    // Put back to the driver's own wait once the file is open.
    LockWait wait(handleOf(db), busyTimeoutMs, stillWanted, kQtBusyTimeoutMs);
    // When stillWanted cut the wait short, any failure that follows is reported as a cancellation
    // instead of the lock error that caused it.
    const auto unlessStopped = [&](Status s) {
        return wait.stopped() ? Status::failure(ErrorKind::Refused, QStringLiteral("已取消。")) : s;
    };
    Result<Kind> kind = checkExisting(db, path, refuseForeign);
    if (!kind)
        return unlessStopped(kind.status());
    // An empty file is given its schema in place on this connection, unlike a missing file, which
    // is built aside.
    if (kind->empty) {
        if (Status s = createSchema(db); !s)
            return unlessStopped(
                Status::failure(QStringLiteral("无法创建数据库“%1”：%2").arg(shown(path), s.error())));
    } else if (kind->version < schema::kVersion) {
        // Only an older version migrates; a file already at kVersion is opened as it stands.
        if (Status s = migrateSchema(db, kind->version); !s)
            return unlessStopped(Status::failure(
                s.kind(),
                QStringLiteral("无法升级数据库“%1”：%2。").arg(shown(path), s.error()) + kUnchanged));
    }
    // The log's triggers are made by the connection's first write from now on.
    if (EmbeddedEngine* engine = EmbeddedEngine::of(db))
        engine->logFromNow();
    else
        return Status::failure(QStringLiteral("数据库连接不可用"));
    return Status::success();
}

} // namespace sqlite
