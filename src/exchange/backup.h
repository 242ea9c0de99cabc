#pragma once

#include "exchange/backupoutcome.h"
#include "store/database.h"

#include <QDateTime>
#include <QString>

// Making a backup: a consistent, checked copy of the open database beside the data folder's
// template folders, style sheet and settings, described by a manifest with each file's SHA-256.
namespace backup {

struct Request {
    QString dataFolder;
    QString target; // created when missing
    QString programVersion;
    QDateTime time;           // the time the manifest records
    int busyTimeoutMs = 5000; // how long a writer holding the database is waited for
    BackupProgress progress;  // optional
};

// Writes the backup into `request.target`. The database is copied under a temporary name, checked
// (integrity, application id, row count of each table equal to the live one) and only then renamed
// to DataBase.mdb; a copy that fails its check is removed. The manifest is written last, so a folder
// overwritten halfway no longer matches its manifest and is refused by a restore. A target that is
// the data folder itself, or lies inside a template folder being backed up, is refused.
BackupOutcome make(const Database& live, const Request& request);

} // namespace backup
