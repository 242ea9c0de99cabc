#pragma once

#include "exchange/backupjob.h"
#include "store/database.h"

#include <QString>

// Making a backup: a consistent, checked copy of the open database beside the data folder's
// template folders, style sheet and settings, described by a manifest with each file's SHA-256.
namespace backup {

// Writes the backup into `job.folder`. The database is copied under a temporary name, checked
// (integrity, application id, row count of each table equal to the live one) and only then renamed
// to DataBase.mdb; a copy that fails its check is removed. The manifest is written last, so a folder
// overwritten halfway no longer matches its manifest and is refused by a restore. A folder inside the
// data folder is refused, but for the program's own 自动备份 and 恢复前数据, so that a backup never
// replaces a live file nor lands inside a template folder it copies.
BackupOutcome make(const Database& live, const BackupJob& job);

} // namespace backup
