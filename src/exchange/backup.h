#pragma once

#include "base/result.h"
#include "exchange/backupjob.h"
#include "store/database.h"

#include <QString>

// Making a backup: a consistent, checked copy of the open database beside the data folder's
// template folders, style sheet and settings, described by a manifest with each file's SHA-256.
namespace backup {

// Writes the backup into `job.folder`. It is built in a new folder beside it ("<name>.part-XXXXXX")
// and given the name only when complete, so a backup that fails or is killed never leaves a folder
// of that name that is not whole; a failed one is removed. A backup already in `job.folder` is moved
// aside ("<name>.old-N") and removed only once the new one has its name. A folder that holds anything
// else than a backup is refused, so that replacing it never deletes the operator's files. The
// database is copied under a temporary name and checked (integrity, application id, row count of
// each table equal to the live one) before it is named DataBase.mdb; a server database is written
// there as a file of the embedded engine, read in one snapshot of the server. A folder inside the data folder
// is refused, but for the program's own 自动备份 and 恢复前数据, so that a backup never replaces a
// live file nor lands inside a template folder it copies.
//
// Fails as Refused for a folder it must not write into and when `job.progress` stopped it ("备份已
// 取消。"), Busy when another program kept the database locked, Damaged when the copy fails its
// checks, Io when a file cannot be written.
Status make(const Database& live, const BackupJob& job);

} // namespace backup
