#include "store/backupstation.h"

#include "store/database.h"
#include "store/postgres/backupstation.h"

namespace {

bool onServer(const Database& db) {
    return db.description().backend == ConnectionDescription::Backend::Postgresql;
}

} // namespace

Result<bool> BackupStation::claim(const QString& station, bool chosen) {
    if (!onServer(m_db))
        return true;
    return postgresql::claimBackupStation(m_db.connection(), station, chosen);
}

Status BackupStation::backedUp(const QString& station) {
    if (!onServer(m_db))
        return Status::success();
    return postgresql::noteBackup(m_db.connection(), station);
}
