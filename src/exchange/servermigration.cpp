/*
 * Copies a data folder's DataBase.mdb into the server database in three steps: the file must
 * exist, snapshot::inspect checks it, and then openSource opens it at the schema version the
 * inspection found so databasecopy::copyInto can copy it. Both the check and the copy report to
 * goOn, which turns the job's progress callback into a stop that holds once given.
 */
#include "exchange/servermigration.h"

#include "base/datafoldernames.h"
#include "exchange/sourcedatabase.h"
#include "store/database.h"
#include "store/snapshot.h"

#include <QDir>
#include <QFileInfo>

namespace servermigration {

Result<databasecopy::Copied> run(const Database& server, const BackupJob& job) {
    const QString stopped = QStringLiteral("迁移已取消。");
    // Once stopped, every later question is answered the same.
    bool stop = false;
    // Once job.progress has said no, this answers false for good, so the copy sees the same stop
    // as the check.
    const auto goOn = [&](const QString& item, qint64 done, qint64 total) {
        stop = stop || (job.progress && !job.progress(item, done, total));
        return !stop;
    };
    const QString file = QDir(job.folder).filePath(datafolder::kDatabaseFile);
    if (!QFileInfo(file).isFile())
        return Status::failure(ErrorKind::NotFound,
                               QStringLiteral("文件夹“%1”中没有数据库文件 %2。")
                                   .arg(QDir::toNativeSeparators(job.folder), datafolder::kDatabaseFile));
    const QString checking = QStringLiteral("检查数据库");
    const Result<snapshot::Inspection> inspected =
        snapshot::inspect(file, [&](qint64, qint64) { return goOn(checking, 0, 1); });
    // The stop is checked before the inspection's outcome, so a stopped check reads as a cancel
    // rather than as a damaged file.
    if (stop)
        return Status::failure(ErrorKind::Refused, stopped);
    // A refusal passes through as it is; any other failure to inspect means the file is unusable
    // and becomes Damaged.
    if (!inspected)
        return inspected.is(ErrorKind::Refused) ? inspected.status()
                                                : Status::failure(ErrorKind::Damaged, inspected.error());
    Result<std::shared_ptr<SourceDatabase>> source = openSource(file, inspected->schemaVersion);
    if (!source)
        return source.status();
    Result<databasecopy::Copied> copied =
        databasecopy::copyInto(
            *(*source)->db, server,
            [&](qint64 done, qint64 total) { return goOn(datafolder::kDatabaseFile, done, total); }, file);
    // A stop during the copy overrides whatever copyInto returned.
    if (stop)
        return Status::failure(ErrorKind::Refused, stopped);
    return copied;
}

} // namespace servermigration
