#pragma once

#include "base/result.h"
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
};

// [autoBackup] intervalDays and keep of hemlun.ini; missing keys are written with their defaults so
// the operator finds them there.
Settings settings(const QString& dataFolder);

// Makes the backup when it is due and gives how it went, then removes the oldest beyond `keep` and any left
// unfinished. Nothing when not due. A failure is written to 自动备份/自动备份.log and kept to be shown once
// at the next start; it never stops the caller. A writer holding the database is waited for at most
// `busyTimeoutMs`, so closing never hangs.
std::optional<Status> runIfDue(const Database& live, const QString& dataFolder, const QString& programVersion,
                               const QDateTime& now, int busyTimeoutMs = 2000);

// The message of an automatic backup that failed and has not been shown yet; it is forgotten once
// taken. Empty text when there is none.
QString takeUnreportedFailure(const QString& dataFolder);

} // namespace autobackup
