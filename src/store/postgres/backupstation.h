#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

// The server's side of store/backupstation.h: one row in a table of ours, hemlun_backup_station,
// kept apart from the data (no backup, copy or restore carries it).
namespace postgresql {

extern const QString kBackupStationTable;

// Makes the table (schema version 10).
Status createBackupStationTable(QSqlDatabase db);

// Names `station` and says true when it is named already, no one is, `chosen`, or the one named
// has backed up last (or was named) more than two days ago; false otherwise. One statement, so two
// workstations closing at once cannot both take it.
Result<bool> claimBackupStation(QSqlDatabase db, const QString& station, bool chosen);

Status noteBackup(QSqlDatabase db, const QString& station);

} // namespace postgresql
