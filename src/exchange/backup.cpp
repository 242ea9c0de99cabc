#include "exchange/backup.h"

#include "base/datafoldernames.h"
#include "exchange/backupfolder.h"
#include "exchange/backupmanifest.h"
#include "exchange/filecopy.h"
#include "store/engine.h"
#include "store/printsettingsstore.h"
#include "store/snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <system_error>

namespace backup {
namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / (1 << 20), 'f', 1));
}

Status writeFailed(QString text) {
    return Status::failure(ErrorKind::Io, std::move(text));
}

Status refused(QString text) {
    return Status::failure(ErrorKind::Refused, std::move(text));
}

Status copyFailed(QString why) {
    return Status::failure(ErrorKind::Damaged, QStringLiteral("数据库副本校验未通过：") + why);
}

// The absolute path with symbolic links resolved, also for a path that does not exist yet (its
// nearest existing ancestor is resolved).
QString resolved(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        rest = QFileInfo(existing).fileName() + QLatin1Char('/') + rest;
        existing = QFileInfo(existing).path();
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + QLatin1Char('/') + rest);
}

bool isInside(const QString& path, const QString& folder) {
    const QString p = resolved(path);
    const QString f = resolved(folder);
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

// A new, empty file in `folder` for the database copy, so that a half-written copy never carries
// the name DataBase.mdb.
Result<QString> temporaryDatabaseName(const QString& folder) {
    QTemporaryFile file(QDir(folder).filePath(datafolder::kDatabaseFile + QStringLiteral(".XXXXXX.part")));
    file.setAutoRemove(false);
    errno = 0;
    if (!file.open())
        return Status::failure(QStringLiteral("无法在“%1”中创建文件：%2")
                                   .arg(native(folder), filecopy::reason(errno, file.errorString())));
    return file.fileName();
}

Status renameOver(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    if (error)
        return Status::failure(
            QStringLiteral("无法写入文件“%1”：%2")
                .arg(native(to), filecopy::reason(error.value(), QString::fromLocal8Bit(error.message()))));
    return Status::success();
}

Status writeManifest(const QString& path, const BackupManifest& manifest) {
    QSaveFile file(path);
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(manifest.toJson()) >= 0 && file.commit())
        return Status::success();
    return Status::failure(QStringLiteral("无法写入文件“%1”：%2")
                               .arg(native(path), filecopy::reason(errno, file.errorString())));
}

// Writes one snapshot of the database into the file `temporary` (made empty beforehand) and gives
// the row count of each table the copy is checked by, read in the same transaction. The copy is a
// database file of the embedded engine whichever engine keeps the data, so that the backup restores
// on either.
Status writeSnapshot(const Database& live, const BackupJob& r, const QString& temporary, qint64 databaseBytes,
                     snapshot::TableCounts* liveCounts) {
    const auto share = [&](qint64 done, qint64 all) {
        return !r.progress ||
               r.progress(datafolder::kDatabaseFile, all ? databaseBytes * done / all : 0, databaseBytes);
    };
    return live.engine().writeSnapshot(live, temporary, r.busyTimeoutMs, liveCounts, share);
}

// The copy's row counts of the tables the live counts name, in their order.
snapshot::TableCounts countsOfTables(const snapshot::TableCounts& copy, const snapshot::TableCounts& live) {
    snapshot::TableCounts chosen;
    for (const snapshot::TableRows& wanted : live) {
        for (const snapshot::TableRows& t : copy) {
            if (t.table == wanted.table) {
                chosen.append(t);
                break;
            }
        }
    }
    return chosen;
}

// Copies the database as one snapshot into `temporary`, checks the copy against the live counts and
// gives its fingerprint. The copy is hashed while SQLite checks it: both read it from the system's
// cache right after it was written. A stop asked for midway is worded by the caller.
Status copyDatabase(const Database& live, const BackupJob& r, const QString& temporary, qint64 databaseBytes,
                    int* schemaVersion, filecopy::Fingerprint* fingerprint) {
    if (r.progress && !r.progress(datafolder::kDatabaseFile, 0, databaseBytes))
        return refused(QStringLiteral("备份已取消。"));
    snapshot::TableCounts liveCounts;
    if (Status copied = writeSnapshot(live, r, temporary, databaseBytes, &liveCounts); !copied)
        return copied;
    // Reading the whole copy back takes a while on a large database: it is a step of its own, of
    // unknown length, not the copy's last per cent.
    const auto checking = [&](qint64, qint64) {
        return !r.progress || r.progress(QStringLiteral("检查备份副本"), 0, 0);
    };
    if (!checking(0, 0))
        return refused(QStringLiteral("备份已取消。"));
    std::future<Result<filecopy::Fingerprint>> print =
        std::async(std::launch::async, [temporary] { return filecopy::fingerprint(temporary); });
    const Result<snapshot::Inspection> check = snapshot::inspect(temporary, checking);
    const Result<filecopy::Fingerprint> hashed = print.get();
    if (!check)
        return copyFailed(check.error());
    // A copy of the server's content holds the embedded engine's own tables beside ours.
    if (countsOfTables(check->counts, liveCounts) != liveCounts)
        return copyFailed(QStringLiteral("副本的记录数与当前数据不一致。"));
    if (!hashed)
        return writeFailed(hashed.error());
    *schemaVersion = check->schemaVersion;
    *fingerprint = *hashed;
    return Status::success();
}

// Writes the whole backup into the empty folder `r.folder`.
Status writeBackup(const Database& live, const BackupJob& r) {
    const QDir data(r.dataFolder);
    const QDir target(r.folder);
    // The templates are small beside the database: its size decides whether the backup fits.
    const Result<qint64> size = live.engine().contentBytes(live);
    if (!size)
        return writeFailed(QStringLiteral("数据库错误：") + size.error());
    const qint64 databaseBytes = *size;
    const QStorageInfo storage(r.folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < databaseBytes)
        return writeFailed(
            QStringLiteral("磁盘空间不足：备份需要约%1，“%2”所在的磁盘只剩%3。")
                .arg(megabytes(databaseBytes), native(r.folder), megabytes(storage.bytesAvailable())));

    Result<QString> temporary = temporaryDatabaseName(r.folder);
    if (!temporary)
        return writeFailed(temporary.error());
    BackupManifest manifest;
    manifest.time = r.time;
    manifest.programVersion = r.programVersion;
    filecopy::Fingerprint print;
    if (Status copied = copyDatabase(live, r, *temporary, databaseBytes, &manifest.schemaVersion, &print);
        !copied)
        return copied;
    manifest.files.append({datafolder::kDatabaseFile, print});

    // Read after the snapshot, which has waited for any writer already.
    auto folders = PrintSettingsStore(live).folders();
    if (!folders)
        return writeFailed(QStringLiteral("数据库错误：") + folders.error());
    QStringList folderNames;
    for (const TemplateFolder& f : *folders)
        folderNames << f.name;
    const QStringList files = backupfolder::dataFiles(r.dataFolder, folderNames);
    qint64 total = print.size;
    for (const QString& file : files)
        total += QFileInfo(data.filePath(file)).size();

    qint64 done = print.size;
    for (const QString& file : files) {
        if (r.progress && !r.progress(file, done, total))
            return refused(QStringLiteral("备份已取消。"));
        const QString to = target.filePath(file);
        if (!QDir().mkpath(QFileInfo(to).path()))
            return writeFailed(QStringLiteral("无法创建文件夹“%1”。").arg(native(QFileInfo(to).path())));
        Result<filecopy::Fingerprint> copiedFile = filecopy::copy(data.filePath(file), to);
        if (!copiedFile)
            return writeFailed(copiedFile.error());
        manifest.files.append({file, *copiedFile});
        done += copiedFile->size;
    }
    if (Status s = writeManifest(target.filePath(backupfolder::kManifestFile), manifest); !s)
        return writeFailed(s.error());
    // The database takes its name last: a folder cut short before never holds a DataBase.mdb that a
    // restore could take for a backup of the old shape.
    if (Status s = renameOver(*temporary, target.filePath(datafolder::kDatabaseFile)); !s)
        return writeFailed(s.error());
    if (r.progress)
        r.progress(backupfolder::kManifestFile, total, total);
    return Status::success();
}

// A new, empty folder beside `folder` that the backup is written into before it takes its name.
Result<QString> stagingFolder(const QString& folder) {
    QTemporaryDir staging(folder + QStringLiteral(".part-XXXXXX"));
    if (!staging.isValid())
        return Status::failure(QStringLiteral("无法在“%1”中创建文件夹：%2")
                                   .arg(native(QFileInfo(folder).path()), staging.errorString()));
    staging.setAutoRemove(false);
    return staging.path();
}

// A name beside `folder` that nothing has.
QString asideName(const QString& folder) {
    QString name;
    for (int n = 1; name.isEmpty() || QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = folder + QStringLiteral(".old-%1").arg(n);
    return name;
}

// Gives the finished backup in `staging` the name `folder`. A backup already there is moved aside
// first and removed only once the new one has its name, so an interruption keeps one whole backup
// under the name or beside it.
Status placeBackup(const QString& staging, const QString& folder) {
    const QFileInfo target(folder);
    QString aside;
    if (target.isDir() && QDir(folder).isEmpty()) {
        QDir().rmdir(folder);
    } else if (target.exists()) {
        aside = asideName(folder);
        if (Status s = renameOver(folder, aside); !s)
            return s;
    }
    if (Status s = renameOver(staging, folder); !s) {
        if (!aside.isEmpty())
            renameOver(aside, folder);
        else
            QDir().mkdir(folder);
        return s;
    }
    if (!aside.isEmpty()) {
        // Without its manifest first, a removal cut short leaves nothing a restore would take.
        QFile::remove(QDir(aside).filePath(backupfolder::kManifestFile));
        QDir(aside).removeRecursively();
    }
    return Status::success();
}

} // namespace

Status make(const Database& live, const BackupJob& r) {
    const QDir data(r.dataFolder);
    if (backupfolder::sameFolder(r.folder, r.dataFolder))
        return refused(QStringLiteral("不能备份到数据文件夹本身，请选择其他文件夹。"));

    if (isInside(r.folder, r.dataFolder) &&
        !isInside(r.folder, data.filePath(backupfolder::kAutoBackupFolder)) &&
        !isInside(r.folder, data.filePath(backupfolder::kSafetyCopyFolder)))
        return refused(QStringLiteral("不能备份到数据文件夹之中，请选择其他文件夹。"));

    // The folder is replaced as a whole: it may hold nothing but a backup.
    // A link to a folder is followed: the backup lands where it points.
    const QFileInfo given(r.folder);
    const QString folder =
        given.exists() ? given.canonicalFilePath() : QDir::cleanPath(given.absoluteFilePath());
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir())
        return writeFailed(QStringLiteral("无法创建文件夹“%1”：已有同名的文件。").arg(native(r.folder)));
    if (target.exists()) {
        const QStringList foreign = backupfolder::foreignEntries(folder);
        if (!foreign.isEmpty() && !backupfolder::holdsBackup(folder))
            return refused(
                QStringLiteral("文件夹“%1”中已有其他文件，请选择新的或空的文件夹。").arg(native(folder)));
        if (!foreign.isEmpty())
            return refused(QStringLiteral("文件夹“%1”中除备份外还有其他文件（%2），为免误删，"
                                          "请选择新的或空的文件夹。")
                               .arg(native(folder), native(foreign.join(QStringLiteral("、")))));
    }

    const QString parent = target.path();
    errno = 0;
    if (!QDir().mkpath(parent))
        return writeFailed(QStringLiteral("无法创建文件夹“%1”：%2")
                               .arg(native(parent), filecopy::reason(errno, QStringLiteral("mkdir"))));
    Result<QString> staging = stagingFolder(folder);
    if (!staging)
        return writeFailed(staging.error());

    // A stop asked for by the progress reads the same wherever it is heard.
    bool stopped = false;
    BackupJob inStaging = r;
    inStaging.folder = *staging;
    if (r.progress) {
        inStaging.progress = [&](const QString& item, qint64 done, qint64 total) {
            stopped = stopped || !r.progress(item, done, total);
            return !stopped;
        };
    }
    Status outcome = writeBackup(live, inStaging);
    if (outcome.ok()) {
        if (Status s = placeBackup(*staging, folder); !s)
            outcome = writeFailed(s.error());
    }
    if (!outcome.ok())
        QDir(*staging).removeRecursively();
    if (stopped)
        return refused(QStringLiteral("备份已取消。"));
    return outcome;
}

} // namespace backup
