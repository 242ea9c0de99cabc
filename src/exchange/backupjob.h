#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// What a backup or a restore is asked to do.

// Told what is being copied and how far the whole work is (bytes); returning false stops the work,
// which then fails as ErrorKind::Refused.
using BackupProgress = std::function<bool(const QString& item, qint64 done, qint64 total)>;

// A backup or a restore.
struct BackupJob {
    QString dataFolder;
    QString folder; // the backup folder: written by a backup (created when missing), read by a restore
    QString programVersion;
    QDateTime time;           // recorded in the manifest; names the safety copy of a restore
    int busyTimeoutMs = 5000; // how long another program holding the database is waited for
    BackupProgress progress;  // optional
};
