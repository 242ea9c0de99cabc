/*
 * Forwards both calls to the database's engine, which decides and records the daily backup duty.
 */
#include "store/backupstation.h"

#include "store/database.h"
#include "store/engine.h"

Result<bool> BackupStation::claim(const QString& station, bool chosen) {
    return m_db.engine().claimBackupStation(station, chosen);
}

Status BackupStation::backedUp(const QString& station) {
    return m_db.engine().noteBackup(station);
}
