#pragma once

#include "base/result.h"
#include "exchange/backupjob.h"
#include "store/databasecopy.h"

class Database;

// Moving a workstation's data onto the server database: a data folder's DataBase.mdb copied into
// it, as `hemlun database copy --from FOLDER` does.
namespace servermigration {

// Copies the DataBase.mdb of the folder `job.folder` into the server database `server`. The file
// is checked first, never written: a sound database of ours, not newer than this program; an older
// one is brought forward in a temporary copy. Then copied in one transaction (databasecopy::copyInto).
// `job.progress` hears "检查数据库" while the file is checked, then DataBase.mdb with the rows copied
// of all; it may stop the work until the commit, which then fails as Refused ("迁移已取消。").
// Refused, NotFound or Damaged when the file or the server is refused before anything is written;
// any other failure has left nothing written either.
Result<databasecopy::Copied> run(const Database& server, const BackupJob& job);

// Whether a failed migration was a refusal rather than a failure to write.
inline bool isRefusal(const Status& outcome) {
    return outcome.is(ErrorKind::NotFound) || outcome.is(ErrorKind::Damaged) ||
           outcome.is(ErrorKind::Refused);
}

} // namespace servermigration
