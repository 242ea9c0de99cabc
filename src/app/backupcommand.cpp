#include "app/backupcommand.h"

#include "app/commandconnection.h"
#include "app/commandrun.h"
#include "app/databasesettings.h"
#include "app/datafolder.h"
#include "app/singleinstance.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/restore.h"
#include "store/database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace backupcommand {
namespace {

using commandrun::err;
using commandrun::fail;
using commandrun::out;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

BackupJob jobOn(const QString& dataFolder, const QString& folder, const QString& programVersion) {
    BackupJob job;
    job.dataFolder = dataFolder;
    job.folder = folder;
    job.programVersion = programVersion;
    job.time = QDateTime::currentDateTime();
    // On a server, another workstation's save is waited for as long as any command waits for a lock.
    if (const Result<ConnectionDescription> where = datafolder::databaseDescription(dataFolder);
        where && where->backend == ConnectionDescription::Backend::Postgresql)
        job.busyTimeoutMs = commandconnection::options().lockWaitSeconds * 1000;
    return job;
}

// The database hemlun.ini names: the data folder's file (a restore into a new folder starts one),
// or the server's.
Result<std::shared_ptr<Database>> openConfigured(const QString& dataFolder) {
    return commandrun::openDatabase(dataFolder, {});
}

// Whether hemlun.ini names a database kept elsewhere than a file (a server's): the data folder's
// DataBase.mdb is then not the data.
bool keptElsewhere(const QString& dataFolder) {
    const Result<ConnectionDescription> where = datafolder::databaseDescription(dataFolder);
    return where && where->file.isEmpty();
}

int runBackup(const QString& dataFolder, const QString& target, bool overwrite,
              const QString& programVersion) {
    const QString databasePath = QDir(dataFolder).filePath(datafolder::kDatabaseFile);
    if (!keptElsewhere(dataFolder) && !QFileInfo::exists(databasePath))
        return fail(2, QStringLiteral("数据文件夹“%1”中没有数据库，无可备份。").arg(native(dataFolder)));
    if (backupfolder::holdsBackup(target) && !overwrite)
        return fail(3, QStringLiteral("该文件夹已有备份：%1\n要覆盖请加 --overwrite。").arg(native(target)));
    if (overwrite) {
        // What is overwritten must not be the data of a running window. Checked, not held: the
        // backup replaces the folder as a whole.
        SingleInstance targetLock(target);
        if (Status claimed = claimForCommand(targetLock, QStringLiteral("backup")); !claimed)
            return fail(2, claimed.error());
    }
    auto db = openConfigured(dataFolder);
    if (!db)
        return fail(2, db.error());
    // Whatever stops a backup, it could not be written.
    if (Status made = backup::make(**db, jobOn(dataFolder, target, programVersion)); !made)
        return fail(3, QStringLiteral("备份失败：") + made.error());
    out() << QStringLiteral("文件备份成功，存储路径为：") << native(target) << Qt::endl;
    return 0;
}

// A damaged DataBase.mdb (an empty file included) is what a restore is for: it is moved, whole and
// with its journal, into a safety copy folder of its own, and the restore goes into a new one.
// Gives that folder.
Result<QString> setDamagedDatabaseAside(const QString& dataFolder, const QDateTime& time) {
    const QString folder = restore::safetyCopyFolder(dataFolder, time);
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("无法创建文件夹“%1”。").arg(native(folder)));
    const QDir data(dataFolder);
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        const QString name = datafolder::kDatabaseFile + suffix;
        if (!QFileInfo::exists(data.filePath(name)))
            continue;
        if (!QFile::rename(data.filePath(name), QDir(folder).filePath(name)))
            return Status::failure(QStringLiteral("无法移动已损坏的数据库“%1”。").arg(native(data.filePath(name))));
    }
    return folder;
}

int runRestore(const QString& dataFolder, const QString& source, const QString& programVersion) {
    SingleInstance folderLock(dataFolder);
    if (Status claimed = claimForCommand(folderLock, QStringLiteral("restore")); !claimed)
        return fail(2, claimed.error());
    // A new data folder takes a backup too: seeded first, it gets an empty database to restore into.
    if (Status s = datafolder::seed(dataFolder); !s)
        return fail(3, s.error());
    const BackupJob job = jobOn(dataFolder, source, programVersion);
    auto db = openConfigured(dataFolder);
    QString damagedKept;
    if (!db && db.is(ErrorKind::Damaged) && !keptElsewhere(dataFolder)) {
        // Checked before the damaged file is moved: a backup that would be refused leaves it in place.
        if (Status checked = restore::verify(job); !checked)
            return fail(restore::isRefusal(checked) ? 2 : 3, QStringLiteral("数据恢复失败：") + checked.error() +
                                                                 QStringLiteral("\n当前数据未作任何改动。"));
        Result<QString> aside = setDamagedDatabaseAside(dataFolder, job.time);
        if (!aside)
            return fail(3, aside.error());
        damagedKept = *aside;
        err() << QStringLiteral("数据库已损坏（%1），已将它移到：%2").arg(db.error(), native(damagedKept)) << Qt::endl;
        db = openConfigured(dataFolder);
    }
    if (!db)
        return fail(3, db.error());
    if (const QString note = restore::otherEngineNote(source, dataFolder); !note.isEmpty())
        out() << note << Qt::endl;
    QString safetyCopy;
    if (Status restored = restore::run(**db, job, &safetyCopy);
        !restored) {
        const QString kept = safetyCopy.isEmpty() ? QStringLiteral("\n当前数据未作任何改动。") : QString();
        return fail(restore::isRefusal(restored) ? 2 : 3,
                    QStringLiteral("数据恢复失败：") + restored.error() + kept);
    }
    out() << QStringLiteral("数据恢复成功。恢复前的数据已保存在：") << native(safetyCopy) << Qt::endl;
    return 0;
}

} // namespace

bool isBackupCommand(const QStringList& arguments) {
    return !arguments.isEmpty() &&
           (arguments.first() == QLatin1String("backup") || arguments.first() == QLatin1String("restore"));
}

QString usage() {
    return QStringLiteral("  hemlun [--home DIR] backup FOLDER [--overwrite]       "
                          "将数据库、模板和设置备份到文件夹（--overwrite：覆盖已有的备份）\n"
                          "  hemlun [--home DIR] restore FOLDER                    "
                          "从备份文件夹恢复数据，恢复前的数据保存在数据文件夹的“恢复前数据”中\n");
}

int run(const QStringList& arguments, const QString& dataFolder, const QString& programVersion) {
    const bool isBackup = !arguments.isEmpty() && arguments.first() == QLatin1String("backup");
    const bool overwrite = isBackup && arguments.size() == 3 && arguments[2] == QLatin1String("--overwrite");
    if (!isBackupCommand(arguments) || arguments.size() < 2 || (arguments.size() > 2 && !overwrite) ||
        arguments[1].isEmpty())
        return commandrun::wrongUse(QStringLiteral("用法错误。"), usage());
    const QString folder = QDir(arguments[1]).absolutePath();
    return isBackup ? runBackup(dataFolder, folder, overwrite, programVersion)
                    : runRestore(dataFolder, folder, programVersion);
}

} // namespace backupcommand
