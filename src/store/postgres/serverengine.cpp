/*
 * Implements the engine for a PostgreSQL server mostly by forwarding each method to a postgresql
 * free function on the engine's connection(). ServerRoles adapts the role functions to RoleKeeper,
 * and ownTables trims a snapshot's row counts down to the program's tables. openServer opens and
 * checks the database through postgresql::open. When the request asks for it, openServer also
 * refuses a database that holds triggers, views or rules the program did not make.
 */
#include "store/postgres/serverengine.h"

#include "store/accountroles.h"
#include "store/database.h"
#include "store/importwriter.h"
#include "store/postgres/backupstation.h"
#include "store/postgres/changes.h"
#include "store/postgres/copy.h"
#include "store/postgres/importwriter.h"
#include "store/postgres/logtriggers.h"
#include "store/postgres/opening.h"
#include "store/postgres/roles.h"
#include "store/postgres/schema.h"
#include "store/postgres/session.h"
#include "store/postgres/snapshot.h"
#include "store/snapshot.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QFile>
#include <algorithm>

namespace postgresql {
namespace {

// The accounts as the server's login roles, on one connection.
class ServerRoles final : public RoleKeeper {
public:
    // The ServerRoles object holds its own QSqlDatabase handle, so every call goes to that one
    // connection.
    explicit ServerRoles(QSqlDatabase db) : m_db(std::move(db)) {}
    Result<bool> inUse() override { return usesAccountRoles(m_db); }
    Status setUp() override { return setUpAccountRoles(m_db); }
    Result<QVector<ServerAccount>> list() override { return roleAccounts(m_db); }
    Status add(const QString& name, const QString& password, bool administrator) override {
        return addRoleAccount(m_db, name, password, administrator);
    }
    Status rename(const QString& from, const QString& to) override {
        return renameRoleAccount(m_db, from, to);
    }
    Status setPassword(const QString& name, const QString& password) override {
        return setRoleAccountPassword(m_db, name, password);
    }
    Status remove(const QString& name) override { return removeRoleAccount(m_db, name); }

private:
    QSqlDatabase m_db;
};

// The rows of the invoice database's own tables, leaving out those the server keeps beside them,
// by table name.
snapshot::TableCounts ownTables(const RowCounts& rows) {
    // Keeps only names found in tables::all(), sorted by name, so any other table the server keeps
    // beside them drops out of the counts.
    snapshot::TableCounts own;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (std::any_of(tables::all().cbegin(), tables::all().cend(),
                        [&](const tables::Table* table) { return table->name == it.key(); }))
            own.append(snapshot::TableRows{it.key(), it.value()});
    }
    std::sort(own.begin(), own.end(),
              [](const snapshot::TableRows& a, const snapshot::TableRows& b) { return a.table < b.table; });
    return own;
}

} // namespace

Result<int> ServerEngine::schemaVersion() {
    Result<Found> found = inspect(connection());
    if (!found)
        return found.status();
    return found->version;
}

Result<qint64> ServerEngine::changeMark() {
    return postgresql::changeMark(connection());
}

Engine::ChangeWatching ServerEngine::changeWatching() const {
    // The server announces each commit; the look also tells a silent server within seconds.
    return {250, true};
}

bool ServerEngine::inClearOverNetwork(const ConnectionDescription& where) const {
    // This is true only when the server is not on this computer and the live connection does not
    // use TLS.
    return !where.onThisComputer() && !usesTls(connection());
}

Result<bool> ServerEngine::claimBackupStation(const QString& station, bool chosen) {
    return postgresql::claimBackupStation(connection(), station, chosen);
}

Status ServerEngine::setAccount(const QString& account) {
    // Fails when there is no session. Otherwise the account is kept in the session and also set as
    // hemlun.account for the whole session, not just one transaction; is_local is false, so the
    // setting outlasts each commit.
    Session* session = sessionOf(connection());
    if (!session || !session->connection)
        return Status::failure(QStringLiteral("数据库未打开"));
    session->account = account;
    sql::Query q(connection());
    return sql::exec(q, QStringLiteral("SELECT set_config('hemlun.account', ?, false)"), {account});
}

Status ServerEngine::beginLogBatch(const QString& action, const QString& object) {
    return postgresql::beginLogBatch(connection(), action, object);
}

void ServerEngine::endLogBatch() {
    // The batch's settings belong to its transaction and go with it.
}

Status ServerEngine::noteBackup(const QString& station) {
    return postgresql::noteBackup(connection(), station);
}

std::unique_ptr<RoleKeeper> ServerEngine::accountRoles() {
    // The keeper uses the engine's current connection handle.
    return std::make_unique<ServerRoles>(connection());
}

bool ServerEngine::receivesCopies() const {
    return true;
}

Result<databasecopy::Copied> ServerEngine::receiveCopy(const Database& source, const Database& target,
                                                       const databasecopy::Progress& progress,
                                                       const QString& origin) {
    return copyInto(source, target, progress, origin);
}

Status ServerEngine::dropSchema() {
    return postgresql::dropSchema(connection());
}

Result<qint64> ServerEngine::contentBytes(const Database& db) {
    return tableBytes(db);
}

Status ServerEngine::writeSnapshot(const Database& live, const QString& file, int,
                                   snapshot::TableCounts* counts, const snapshot::Progress& progress) {
    // The content is written into a new database file of the embedded engine, which the engine
    // makes itself beside the name and names when complete.
    QFile::remove(file);
    RowCounts rows;
    if (Status s = postgresql::writeSnapshot(live, file, &rows, progress); !s)
        return s;
    *counts = ownTables(rows);
    return Status::success();
}

Status ServerEngine::replaceContent(const Database& live, const QString&, const SourceOpener& open,
                                    int busyTimeoutMs, const snapshot::Progress& progress) {
    // When the source cannot be opened, this returns before the live database is touched.
    Result<std::shared_ptr<Database>> source = open();
    if (!source)
        return source.status();
    return postgresql::replaceContent(live, **source, busyTimeoutMs, progress);
}

Status ServerEngine::settleReplacedContent(const Database&, int, const snapshot::TableCounts&) {
    // Nothing is done here, so the caller can run this step for every engine.
    return Status::success(); // brought forward and checked against the copy before the commit
}

std::unique_ptr<ImportWriter> ServerEngine::importWriter() {
    return postgresql::importWriter(connection());
}

} // namespace postgresql

namespace engines {

Result<bool> openServer(const ConnectionDescription& where, const OpenRequest& request) {
    // A failed open returns at once, and the Qt connection stays registered for the caller to
    // remove.
    Result<postgresql::Opened> opened = postgresql::open(where, request.connectionName, request.create);
    if (!opened)
        return opened.status();
    if (request.refuseForeign) {
        Result<QVector<schema::ForeignObject>> found =
            opened->foreign ? Result<QVector<schema::ForeignObject>>(*opened->foreign)
                            : schema::foreignObjects(QSqlDatabase::database(request.connectionName, false));
        if (!found)
            return Status::failure(
                QStringLiteral("无法读取数据库“%1”的结构：%2").arg(where.where(), found.error()));
        // Any object found refuses the open and names the objects in the message.
        if (!found->isEmpty())
            return Status::failure(ErrorKind::Refused,
                                   QStringLiteral("数据库“%1”%2，已拒绝打开。请删除它们或从备份恢复数据库。")
                                       .arg(where.where(), schema::foreignObjectsText(*found)));
    }
    // The result is true only when the schema was created just now in an empty database.
    return opened->created;
}

// Forwards the check to postgresql::wantsPassword, which looks for a Refused failure whose text
// starts with the password-wanted message.
bool serverWantsPassword(const Status& failure) {
    return postgresql::wantsPassword(failure);
}

// Forwards the check to postgresql::passwordRefused, which looks for a Refused failure whose text
// starts with the refused-password message.
bool serverRefusedPassword(const Status& failure) {
    return postgresql::passwordRefused(failure);
}

} // namespace engines
