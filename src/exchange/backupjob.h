#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// What a backup or a restore is asked to do, and what it ended with.

// What a backup or a restore ended with. The kinds decide the exit status of the command line.
enum class BackupProblem {
    None,
    Refused,     // the backup to restore is incomplete, foreign, damaged or does not match its manifest
    Busy,        // another program kept the database locked longer than the wait allowed
    WriteFailed, // a file could not be written
    Cancelled,   // the operator stopped it
};

struct BackupOutcome {
    BackupProblem problem = BackupProblem::None;
    QString error;      // for the operator, in Chinese
    QString safetyCopy; // a restore: where the data as it was before is kept

    bool ok() const { return problem == BackupProblem::None; }
    static BackupOutcome failure(BackupProblem p, QString text) {
        BackupOutcome o;
        o.problem = p;
        o.error = std::move(text);
        return o;
    }
};

// Told what is being copied and how far the whole work is (bytes); returning false cancels.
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
