#pragma once

#include "base/result.h"
#include "exchange/backupjob.h"
#include "store/database.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Automatic backups on closing the program: at most one every `intervalDays` days into the data
// folder's 自动备份/yyyyMMdd/, keeping the newest `keep`.
namespace autobackup {

struct Settings {
    int intervalDays = 1; // 0 turns automatic backups off
    int keep = 7;
    // On a database several workstations share, one of them makes the backup (store/backupstation.h):
    // this one when chosen ([autoBackup] thisWorkstation=true), known to the others by its name
    // ([autoBackup] station, else the computer's).
    bool chosen = false;
    QString station;
};

// [autoBackup] intervalDays and keep of hemlun.ini; missing keys are written with their defaults so
// the operator finds them there.
Settings settings(const QString& dataFolder);

// How long closing waits for a writer holding the database.
constexpr int kBusyTimeoutMs = 2000;

// The backup due at `now` (its folder 自动备份/yyyyMMdd), or nothing when none is due.
std::optional<BackupJob> dueBackup(const QString& dataFolder, const QString& programVersion,
                                   const QDateTime& now, int busyTimeoutMs = kBusyTimeoutMs);

// After the backup `job` ended with `outcome`: removes the oldest beyond `keep` and any left unfinished,
// and logs it. A failure is written to 自动备份/自动备份.log and kept to be shown once at the next start.
// A backup the operator stopped (`stopped`, failing as Refused) is no failure: it is neither logged
// nor shown, and is due again next time.
void settle(const BackupJob& job, const Status& outcome, bool stopped = false);

// Makes the backup when it is due on this thread and gives how it went, then settles it as above.
// Nothing when not due. It never stops the caller; a writer holding the database is waited for at
// most `busyTimeoutMs`, so closing never hangs.
std::optional<Status> runIfDue(const Database& live, const QString& dataFolder, const QString& programVersion,
                               const QDateTime& now, int busyTimeoutMs = kBusyTimeoutMs);

// The message of an automatic backup that failed and has not been shown yet; it is forgotten once
// taken. Empty text when there is none.
QString takeUnreportedFailure(const QString& dataFolder);

} // namespace autobackup
