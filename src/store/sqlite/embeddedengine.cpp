#include "store/sqlite/embeddedengine.h"

#include "store/accountroles.h"
#include "store/database.h"
#include "store/databasecopy.h"
#include "store/importwriter.h"
#include "store/schema.h"
#include "store/sqlquery.h"
#include "store/sqlite/changes.h"
#include "store/sqlite/importwriter.h"
#include "store/sqlite/logfunctions.h"
#include "store/sqlite/opening.h"
#include "store/sqlite/schema.h"
#include "store/sqlite/snapshot.h"

#include <QDir>
#include <QFileInfo>

namespace sqlite {

Result<int> EmbeddedEngine::schemaVersion() {
    return sqlite::schemaVersion(connection());
}

Result<qint64> EmbeddedEngine::changeMark() {
    return sqlite::changeMark(connection());
}

Engine::ChangeWatching EmbeddedEngine::changeWatching() const {
    // A look at the file's header costs little, but nothing announces a change: once a second.
    return {1000, false};
}

bool EmbeddedEngine::inClearOverNetwork(const ConnectionDescription&) const {
    return false;
}

Result<bool> EmbeddedEngine::claimBackupStation(const QString&, bool) {
    return true; // each data folder backs up its own file
}

Status EmbeddedEngine::noteBackup(const QString&) {
    return Status::success();
}

std::unique_ptr<RoleKeeper> EmbeddedEngine::accountRoles() {
    return nullptr;
}

bool EmbeddedEngine::receivesCopies() const {
    return false;
}

Result<databasecopy::Copied> EmbeddedEngine::receiveCopy(const Database&, const Database&,
                                                         const databasecopy::Progress&, const QString&) {
    return Status::failure(ErrorKind::Refused, QStringLiteral("只能复制到服务器数据库。"));
}

Status EmbeddedEngine::dropSchema() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("只能复制到服务器数据库。"));
}

Result<qint64> EmbeddedEngine::contentBytes(const Database& db) {
    return QFileInfo(db.path()).size();
}

Status EmbeddedEngine::writeSnapshot(const Database& live, const QString& file, int busyTimeoutMs,
                                     snapshot::TableCounts* counts, const snapshot::Progress& progress) {
    // Page by page, the file as it stands at one moment.
    return snapshot::copy(live.path(), file, busyTimeoutMs, counts, progress);
}

Status EmbeddedEngine::replaceContent(const Database& live, const QString& file, const SourceOpener&,
                                      int busyTimeoutMs, const snapshot::Progress& progress) {
    return snapshot::replaceContent(live, file, busyTimeoutMs, progress);
}

Status EmbeddedEngine::settleReplacedContent(const Database& live, int copyVersion,
                                             const snapshot::TableCounts& copyCounts) {
    // The pages came as the backup held them: an older schema is brought forward here, before a
    // log not yet made on this connection is made, as at open.
    if (copyVersion < schema::kVersion) {
        const bool unmade = m_log == Log::Unmade;
        if (unmade)
            m_log = Log::Opening;
        const Status migrated = migrateSchema(live.connection(), copyVersion);
        if (unmade)
            logFromNow();
        if (!migrated)
            return Status::failure(ErrorKind::Io, QStringLiteral("无法升级恢复的数据库：") + migrated.error());
        return Status::success();
    }
    auto counts = snapshot::tableCounts(live);
    if (!counts || *counts != copyCounts)
        return Status::failure(ErrorKind::Io, QStringLiteral("恢复后的数据库与备份的记录数不一致。"));
    return Status::success();
}

std::unique_ptr<ImportWriter> EmbeddedEngine::importWriter() {
    return sqlite::importWriter(connection());
}

} // namespace sqlite

namespace engines {

Result<bool> openEmbedded(const ConnectionDescription& where, const OpenRequest& request) {
    const bool missing = !QFileInfo::exists(where.file);
    if (missing && !request.create)
        return Status::failure(
            ErrorKind::NotFound,
            QStringLiteral("数据库“%1”不存在。").arg(QDir::toNativeSeparators(where.file)));
    if (Status s = sqlite::open(where.file, request.connectionName, request.lockWaitMs, request.stillWanted,
                                request.refuseForeign);
        !s)
        return s;
    return missing;
}

} // namespace engines

namespace sqlite {

Status EmbeddedEngine::setAccount(const QString& account) {
    setLogAccount(m_handle, account);
    return Status::success();
}

Status EmbeddedEngine::beginLogBatch(const QString& action, const QString& object) {
    // The batch's row is written by its first change, once: after the log's last row now.
    Result<QVariant> last = sql::singleValue(connection(), QStringLiteral("SELECT coalesce(max(ID), 0) FROM 操作日志"));
    if (!last)
        return last.status();
    setLogBatch(m_handle, action, object, last->toLongLong());
    return Status::success();
}

void EmbeddedEngine::endLogBatch() {
    setLogBatch(m_handle, QString());
}

} // namespace sqlite
