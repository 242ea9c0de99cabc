#pragma once

#include "base/result.h"
#include "exchange/filecopy.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// 备份说明.json: what a backup holds, so that a restore can check what it gets.
struct BackupManifest {
    struct File {
        QString path; // relative to the backup folder, "/"-separated
        filecopy::Fingerprint print;
    };

    QDateTime time;
    QString programVersion;
    int schemaVersion = 0;
    QVector<File> files;

    const File* find(const QString& path) const;

    QByteArray toJson() const;
    // Reads a manifest; every file path must be a plain relative path, listed once, with a size and
    // a SHA-256. Anything else is refused with the reason.
    static Result<BackupManifest> fromJson(const QByteArray& json);

    // A manifest larger than this is not one of ours.
    static constexpr qint64 kMaxSize = 4 << 20;
};
