#include "store/postgres/opening.h"

#include "store/postgres/guards.h"
#include "store/postgres/roles.h"
#include "store/postgres/schema.h"
#include "store/postgres/session.h"
#include "store/postgres/sequences.h"
#include "store/postgres/statements.h"
#include "store/postgres/survey.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QSysInfo>

namespace postgresql {
namespace {

const QString kPasswordWanted = QStringLiteral("数据库服务器要求输入密码");
const QString kRefusedPassword = QStringLiteral("数据库服务器拒绝了用户名或密码");
const QString kUnchanged = QStringLiteral("数据库未作任何改动。");

// Why the server would not take the connection, in the operator's words, then libpq's own text
// (which never holds the password).
Status connectionRefused(const ConnectionDescription& d, const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    const QString where = d.where();
    if (text.contains(QLatin1String("no password supplied")))
        return Status::failure(ErrorKind::Refused,
                               QStringLiteral("%1（%2）：%3").arg(kPasswordWanted, where, text));
    if (text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("authentication failed")))
        return Status::failure(ErrorKind::Refused,
                               QStringLiteral("%1（%2）：%3").arg(kRefusedPassword, where, text));
    if (text.contains(QLatin1String("database")) && text.contains(QLatin1String("does not exist")))
        return Status::failure(
            ErrorKind::Io, // the connection itself failed; NotFound stays for a database reached but empty
            QStringLiteral("数据库服务器上没有数据库“%1”（%2）：%3").arg(d.name, where, text));
    return Status::failure(ErrorKind::Io, QStringLiteral("无法连接数据库服务器（%1）：%2").arg(where, text));
}

QString connectOptions(const ConnectionDescription& d) {
    // A network cut ends a statement within seconds (unanswered data, a silent peer) instead of
    // after the system's hours: the window then says the server is gone and keeps what was typed.
    const QString application = d.application.isEmpty() ? QStringLiteral("hemlun") : d.application;
    QStringList options{
        QStringLiteral("connect_timeout=10"),     QStringLiteral("application_name=") + application,
        QStringLiteral("tcp_user_timeout=10000"), QStringLiteral("keepalives_idle=10"),
        QStringLiteral("keepalives_interval=5"),  QStringLiteral("keepalives_count=3")};
    if (!d.sslmode.isEmpty())
        options << QStringLiteral("sslmode=") + d.sslmode;
    if (!d.sslrootcert.isEmpty()) {
        // Quoted as libpq reads it: a path may hold blanks and quotes.
        QString path = d.sslrootcert;
        path.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        options << QStringLiteral("sslrootcert='%1'").arg(path);
    }
    // Set at every connect, a reconnect included. The workstation is what the log of who did what
    // names; a host name is letters, digits, dots and hyphens, and anything else is left out so it
    // cannot reach the option's own syntax.
    QStringList limits;
    QString workstation;
    for (const QChar c : QSysInfo::machineHostName()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            workstation += c;
    }
    if (!workstation.isEmpty())
        limits << QStringLiteral("-c hemlun.workstation=") + workstation;
    if (d.lockLimitMs > 0)
        limits << QStringLiteral("-c lock_timeout=%1").arg(d.lockLimitMs);
    if (d.statementLimitMs > 0)
        limits << QStringLiteral("-c statement_timeout=%1").arg(d.statementLimitMs);
    if (!limits.isEmpty())
        options << QStringLiteral("options='%1'").arg(limits.join(QLatin1Char(' ')));
    return options.join(QLatin1Char(';'));
}

} // namespace

bool wantsPassword(const Status& failure) {
    return !failure.ok() && failure.is(ErrorKind::Refused) && failure.error().startsWith(kPasswordWanted);
}

bool usesTls(QSqlDatabase db) {
    PGconn* connection = handleOf(db);
    return connection && PQsslInUse(connection) == 1;
}

bool passwordRefused(const Status& failure) {
    return !failure.ok() && failure.is(ErrorKind::Refused) && failure.error().startsWith(kRefusedPassword);
}

Result<Opened> open(const ConnectionDescription& d, const QString& connectionName, bool create) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid())
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("缺少 PostgreSQL 数据库驱动（软件包 libqt6sql6-psql），无法连接数据库服务器。"));
    db.setHostName(d.host);
    if (d.port > 0)
        db.setPort(d.port);
    db.setDatabaseName(d.name);
    db.setUserName(d.user);
    if (!d.password.isEmpty())
        db.setPassword(d.password);
    db.setConnectOptions(connectOptions(d));
    if (!db.open())
        return connectionRefused(d, db.lastError());

    const QString where = d.where();
    // A database of ours, as it almost always is, is looked at in one statement; any other (empty,
    // another program's, incomplete) step by step, to say what it is.
    Result<Survey> surveyed = survey(db);
    Found found;
    if (surveyed) {
        found.content = Content::Ours;
        found.version = surveyed->version;
    } else {
        Result<Found> inspected = inspect(db);
        if (!inspected)
            return inspected.status();
        found = *inspected;
    }
    Opened opened;
    switch (found.content) {
    case Content::Empty:
        if (!create)
            return Status::failure(ErrorKind::NotFound,
                                   QStringLiteral("数据库“%1”中还没有本软件的数据表。").arg(where));
        if (Status s = createSchema(db); !s)
            return Status::failure(s.kind(),
                                   QStringLiteral("无法在数据库“%1”中创建数据表：%2").arg(where, s.error()));
        if (Status s = ensureGuards(db); !s)
            return Status::failure(s.kind(),
                                   QStringLiteral("无法在数据库“%1”中创建数据表：%2").arg(where, s.error()));
        opened.created = true;
        opened.version = schema::kVersion;
        return opened;
    case Content::Foreign:
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("数据库“%1”中已有其他程序的数据表，不是本软件的数据库，已拒绝使用。").arg(where) +
                kUnchanged);
    case Content::Ours:
        break;
    }
    if (found.version > schema::kVersion)
        return Status::failure(
            ErrorKind::Refused,
            QStringLiteral("数据库“%1”由更新版本的软件创建，请升级本软件后再打开。").arg(where) + kUnchanged);
    // The server's schema started at kFirstVersion; no older one was ever written there.
    if (found.version < kFirstVersion)
        return Status::failure(ErrorKind::Damaged,
                               QStringLiteral("数据库“%1”的结构版本（%2）无法识别，已拒绝打开。")
                                       .arg(where)
                                       .arg(found.version) +
                                   kUnchanged);
    Result<QString> missing = schema::missingPart(found.version, [&](const QString& table) -> Result<QStringList> {
        if (surveyed)
            return surveyed->columns.value(table.toLower());
        return columnsOf(db, table);
    });
    if (!missing)
        return missing.status();
    if (!missing->isEmpty())
        return Status::failure(
            ErrorKind::Damaged,
            QStringLiteral("数据库“%1”缺少%2，不是完整的本软件数据库，已拒绝打开。").arg(where, *missing) +
                kUnchanged);
    if (Status s = migrateSchema(db, found.version); !s) {
        // An account's role may not change the schema: only the owner brings it forward.
        const QString owner = s.is(ErrorKind::Refused)
                                  ? QStringLiteral("请由数据库所有者运行 hemlun database init 升级。")
                                  : QString();
        return Status::failure(s.kind(),
                               QStringLiteral("无法升级数据库“%1”：%2。").arg(where, s.error()) + kUnchanged + owner);
    }
    // Tables a newer release added get the accounts' rights, when the owner brought it forward.
    if (found.version < schema::kVersion) {
        Result<bool> roles = usesAccountRoles(db);
        if (roles && *roles) {
            if (Status s = setUpAccountRoles(db); !s)
                return Status::failure(s.kind(), QStringLiteral("无法更新数据库“%1”的账户权限：%2").arg(where, s.error()));
        }
    }
    // A restore or copy of an older release that did not commit may have left a key sequence
    // behind the keys: every insert would then meet a stored key.
    if (Status s = surveyed ? Status::success() : catchUpKeySequences(db); !s)
        return Status::failure(s.kind(), QStringLiteral("无法检查数据库“%1”的主键序列：%2").arg(where, s.error()));
    if (Status s = surveyed ? ensureGuards(db, surveyed->guards) : ensureGuards(db); !s)
        return Status::failure(s.kind(),
                               QStringLiteral("无法升级数据库“%1”：%2。").arg(where, s.error()) + kUnchanged);
    opened.version = schema::kVersion;
    if (surveyed)
        opened.foreign = surveyed->foreign;
    return opened;
}

} // namespace postgresql
