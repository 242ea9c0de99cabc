/*
 * Brings the automatic backups before the operator. A failure that autobackup still holds
 * unreported is shown once as a warning, with advice on what to check. A backup that autobackup
 * finds due is run through backupprogress. It is skipped only when the shared database's station
 * claim answers plainly that another workstation backs up. Afterwards autobackup::settle records
 * every outcome, and a successful backup is also recorded on the station.
 */
#include "exchange/autobackupnotice.h"

#include "exchange/autobackup.h"
#include "exchange/backup.h"
#include "store/backupstation.h"
#include "store/database.h"
#include "ui/dialogs.h"

void showAutoBackupFailure(QWidget* parent, const QString& dataFolder) {
    const QString failure = autobackup::takeUnreportedFailure(dataFolder);
    if (!failure.isEmpty())
        Dialogs::current().message(
            parent, Dialogs::Icon::Warning, kSoftwareHint,
            failure + QStringLiteral("\n请检查磁盘空间和数据文件夹的权限，或在“数据备份”中手动备份。"));
}

std::optional<backupprogress::Outcome> runAutoBackupShowingProgress(const Database& db,
                                                                    const QString& dataFolder,
                                                                    const QString& programVersion,
                                                                    const QDateTime& now) {
    const std::optional<BackupJob> job = autobackup::dueBackup(dataFolder, programVersion, now);
    if (!job)
        return std::nullopt;
    // A shared database is backed up by the one workstation named on the server. Should the server
    // not say, this one backs up rather than leave the office without.
    const autobackup::Settings settings = autobackup::settings(dataFolder);
    BackupStation station(db);
    if (const Result<bool> mine = station.claim(settings.station, settings.chosen); mine && !*mine)
        return std::nullopt;
    // The progress window gets a null parent. The work lambda backs up the Database that
    // backupprogress::run hands it, not `db`.
    const backupprogress::Outcome outcome = backupprogress::run(
        db.description(), *job, {nullptr, kSoftwareHint, QStringLiteral("正在自动备份数据")},
        [](const Database& worker, const BackupJob& j) { return backup::make(worker, j); });
    // settle runs on failure and on cancel as well, so the due state follows every outcome;
    // backedUp only follows success.
    autobackup::settle(*job, outcome.status, outcome.cancelled);
    if (outcome.status.ok())
        station.backedUp(settings.station);
    return outcome;
}
