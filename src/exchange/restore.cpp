#include "exchange/restore.h"

#include "base/datafoldernames.h"
#include "base/savefile.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/backupmanifest.h"
#include "exchange/filecopy.h"
#include "exchange/sourcedatabase.h"
#include "store/engine.h"
#include "store/logrules.h"
#include "store/logstore.h"
#include "store/schema.h"
#include "store/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

namespace restore {
namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Status refused(QString text) {
    return Status::failure(ErrorKind::Refused, std::move(text));
}

Status damaged(QString text) {
    return Status::failure(ErrorKind::Damaged, std::move(text));
}

const QString kStopped = QStringLiteral("恢复已取消。");

// A file of the backup (`from`, relative to the backup folder) and where it goes (`to`, relative to
// the data folder).
struct Placement {
    QString from;
    QString to;
    std::optional<filecopy::Fingerprint> expected; // what the manifest says, when there is one
};

// Sub-folders of a backup holding templates; links to folders count too.
bool hasTemplateFolders(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!QDir(dir.filePath(name)).entryList({QStringLiteral("*.grf")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// The first part of `relative` inside `folder` that is a symbolic link, or empty text.
QString linkOnTheWay(const QString& folder, const QString& relative) {
    QString path;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        path = path.isEmpty() ? part : path + QLatin1Char('/') + part;
        if (QFileInfo(QDir(folder).filePath(path)).isSymLink())
            return path;
    }
    return QString();
}

Status linked(const QString& relative) {
    return refused(QStringLiteral("备份中的“%1”是链接，不是备份的文件，无法导入！").arg(native(relative)));
}

// A backup of the old shape: DataBase.mdb with the templates at its root, which go into the default
// template folder.
Result<QVector<Placement>> legacyFiles(const QString& source) {
    if (hasTemplateFolders(source))
        return damaged(kUnfinished);
    QVector<Placement> files;
    for (const QString& name : backupfolder::legacyTemplateFiles()) {
        const QFileInfo info(QDir(source).filePath(name));
        if (info.isSymLink())
            return linked(name);
        if (info.isFile())
            files.append({name, schema::kDefaultTemplateFolder + QLatin1Char('/') + name, {}});
    }
    return files;
}

// Reads the manifest without following a link and without waiting on a pipe in its place.
Result<QByteArray> readManifest(const QString& source, const QString& scratch) {
    const QString copy = QDir(scratch).filePath(backupfolder::kManifestFile);
    filecopy::TakeFailure why{};
    Result<filecopy::Fingerprint> taken = filecopy::takeOwnFile(source, backupfolder::kManifestFile, copy, &why);
    if (!taken && why == filecopy::TakeFailure::NotOwnFile)
        return linked(backupfolder::kManifestFile);
    QFile file(copy);
    if (!taken || taken->size > BackupManifest::kMaxSize || !file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("无法读取备份说明文件“%1”。")
                           .arg(native(QDir(source).filePath(backupfolder::kManifestFile))));
    const QByteArray json = file.readAll();
    file.remove();
    return json;
}

// The files to put back, the database first, with what the manifest says of each when there is one.
Result<QVector<Placement>> filesToRestore(const QString& source, const QString& scratch) {
    const QDir dir(source);
    const QString manifestPath = dir.filePath(backupfolder::kManifestFile);
    if (!QFileInfo::exists(manifestPath) && !QFileInfo(manifestPath).isSymLink()) {
        Result<QVector<Placement>> legacy = legacyFiles(source);
        if (!legacy)
            return legacy;
        QVector<Placement> files{{datafolder::kDatabaseFile, datafolder::kDatabaseFile, {}}};
        return files + *legacy;
    }
    Result<QByteArray> json = readManifest(source, scratch);
    if (!json)
        return json.status();
    Result<BackupManifest> manifest = BackupManifest::fromJson(*json);
    if (!manifest)
        return damaged(manifest.error());
    const BackupManifest::File* database = manifest->find(datafolder::kDatabaseFile);
    if (!database)
        return damaged(QStringLiteral("备份说明中没有数据库文件，无法导入！"));
    // What a manifest may name is decided here, not by the manifest: it is refused whole when it
    // names anything a restore must not write.
    for (const BackupManifest::File& f : manifest->files) {
        if (!backupfolder::isRestorable(f.path))
            return refused(QStringLiteral("备份说明中的文件“%1”不能恢复，无法导入！").arg(f.path));
    }
    QVector<Placement> files{{database->path, database->path, database->print}};
    for (const BackupManifest::File& f : manifest->files) {
        if (const QString link = linkOnTheWay(source, f.path); !link.isEmpty())
            return linked(link);
        if (f.path != datafolder::kDatabaseFile)
            files.append({f.path, f.path, f.print});
    }
    return files;
}

// Copies each file of the backup once into the private folder `staging` and checks the copy against
// the manifest. All that follows reads only these copies: a backup changed while the restore runs
// (a file swapped for a link to a system file, the database for another) cannot reach the data.
Status stageFiles(const QString& source, const QString& staging, const QVector<Placement>& files) {
    for (const Placement& f : files) {
        const QString copy = QDir(staging).filePath(f.from);
        if (!QDir().mkpath(QFileInfo(copy).path()))
            return Status::failure(ErrorKind::Io,
                                   QStringLiteral("无法创建文件夹“%1”。").arg(native(QFileInfo(copy).path())));
        filecopy::TakeFailure why{};
        QString part;
        Result<filecopy::Fingerprint> print = filecopy::takeOwnFile(source, f.from, copy, &why, &part);
        if (!print && why == filecopy::TakeFailure::Missing)
            return f.from == datafolder::kDatabaseFile
                       ? Status::failure(ErrorKind::NotFound, kIncomplete)
                       : damaged(QStringLiteral("备份文件不完整，缺少“%1”，无法导入！").arg(native(f.from)));
        if (!print && why == filecopy::TakeFailure::NotOwnFile)
            return QFileInfo(QDir(source).filePath(part)).isSymLink()
                       ? linked(part)
                       : refused(QStringLiteral("备份中的“%1”不是备份自己的普通文件（%2），无法导入！")
                                     .arg(native(part), print.error()));
        if (!print && why == filecopy::TakeFailure::Unwritable)
            return Status::failure(ErrorKind::Io, print.error());
        if (!print)
            return damaged(print.error());
        if (f.expected && (print->size != f.expected->size || print->sha256 != f.expected->sha256))
            return damaged(QStringLiteral("备份文件“%1”与备份说明不符（已被改动或损坏），无法导入！")
                               .arg(native(f.from)));
    }
    return Status::success();
}

// Gives the staged copy of hemlun.ini the workstation's own [database] section.
Status keepOwnDatabaseSection(const QString& staged, const QString& own) {
    QFile backupFile(staged);
    if (!backupFile.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("无法读取文件“%1”：%2").arg(native(staged), backupFile.errorString()));
    const QByteArray backupText = backupFile.readAll();
    backupFile.close();
    QByteArray ownText;
    if (QFileInfo(own).isFile()) {
        QFile ownFile(own);
        if (!ownFile.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("无法读取文件“%1”：%2").arg(native(own), ownFile.errorString()));
        ownText = ownFile.readAll();
    }
    QFile out(staged);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(keepingDatabaseSection(backupText, ownText)) < 0 || !out.flush())
        return Status::failure(QStringLiteral("无法写入文件“%1”：%2").arg(native(staged), out.errorString()));
    return Status::success();
}

Status writeFiles(const QString& source, const QString& dataFolder, const QVector<Placement>& files,
                  const BackupProgress& progress) {
    const QDir from(source);
    const QDir to(dataFolder);
    for (int i = 0; i < files.size(); ++i) {
        if (files[i].to == datafolder::kDatabaseFile)
            continue; // replaced inside the database
        if (progress)
            progress(files[i].to, i, files.size());
        const QString target = to.filePath(files[i].to);
        if (files[i].to == datafolder::kSettingsFile) {
            if (Status s = keepOwnDatabaseSection(from.filePath(files[i].from), target); !s)
                return s;
        }
        if (!QDir().mkpath(QFileInfo(target).path()))
            return Status::failure(
                QStringLiteral("无法创建文件夹“%1”。").arg(native(QFileInfo(target).path())));
        if (auto copied = filecopy::copy(from.filePath(files[i].from), target); !copied)
            return copied.status();
    }
    return Status::success();
}

// Replaces the open database's content by the checked copy `source`, in one transaction: on failure
// or a stop nothing has changed. `stopped` tells whether the progress asked to stop.
Status replaceDatabase(const Database& live, const BackupJob& r, const QString& source, int version,
                       const bool& stopped) {
    const qint64 bytes = QFileInfo(source).size();
    if (r.progress && !r.progress(datafolder::kDatabaseFile, 0, bytes))
        return refused(kStopped);
    const auto share = [&](qint64 done, qint64 all) {
        return !r.progress || r.progress(datafolder::kDatabaseFile, all ? bytes * done / all : 0, bytes);
    };
    // An engine that reads rows rather than pages reads the copy opened at this program's version.
    const auto openCopy = [&]() -> Result<std::shared_ptr<Database>> {
        Result<std::shared_ptr<SourceDatabase>> opened = openSource(source, version);
        if (!opened)
            return opened.status();
        std::shared_ptr<SourceDatabase> held = *opened;
        return std::shared_ptr<Database>(held, held->db.get());
    };
    const Status replaced = live.engine().replaceContent(live, source, openCopy, r.busyTimeoutMs, share);
    if (replaced.ok() || replaced.is(ErrorKind::Busy))
        return replaced;
    if (replaced.is(ErrorKind::Refused) && stopped)
        return refused(kStopped);
    if (replaced.is(ErrorKind::Refused))
        return replaced;
    return Status::failure(ErrorKind::Io, replaced.error());
}

// A backup as checked: what its database holds, and its files, copied into the private folder
// `staging` (placements `from` are relative to it, the database first).
struct Checked {
    snapshot::Inspection inspection;
    QString staging;
    QVector<Placement> files;
    QString database() const { return QDir(staging).filePath(datafolder::kDatabaseFile); }
};

// What follows the database: bringing an older schema forward, the check of the row counts, the
// files. Runs to its end: the data has changed already.
Status completeRestore(const Database& live, const BackupJob& r, const Checked& checked) {
    if (Status s = live.engine().settleReplacedContent(live, checked.inspection.schemaVersion,
                                                        checked.inspection.counts);
        !s)
        return s;
    if (Status s = writeFiles(checked.staging, r.dataFolder, checked.files, r.progress); !s)
        return Status::failure(ErrorKind::Io, s.error());
    // The log is the backup's, as every table: the restore is its last row. The data stands restored
    // even if the row cannot be written; the next write would meet the same fault and say it.
    (void)LogStore(live).note(logrules::kRestored, QDir::toNativeSeparators(r.folder));
    return Status::success();
}

// Checks the backup in `r.folder`: copies its files once into `staging` and checks the copies.
Result<Checked> check(const BackupJob& r, const QString& staging) {
    if (backupfolder::sameFolder(r.folder, r.dataFolder))
        return refused(QStringLiteral("所选文件夹就是数据文件夹本身，无法从中恢复。"));
    const QString database = QDir(r.folder).filePath(datafolder::kDatabaseFile);
    if (QFileInfo(database).isSymLink())
        return linked(datafolder::kDatabaseFile);
    if (!QFileInfo(database).isFile())
        return Status::failure(ErrorKind::NotFound, kIncomplete);
    const auto checking = [&](qint64, qint64) {
        return !r.progress || r.progress(QStringLiteral("检查备份"), 0, 1);
    };
    if (!checking(0, 0))
        return refused(kStopped);
    Result<QVector<Placement>> listed = filesToRestore(r.folder, staging);
    if (!listed)
        return listed.status();
    if (!checking(0, 0))
        return refused(kStopped);
    if (Status staged = stageFiles(r.folder, staging, *listed); !staged)
        return staged;
    if (!checking(0, 0))
        return refused(kStopped);
    Checked checked;
    checked.staging = staging;
    checked.files = *listed;
    Result<snapshot::Inspection> inspected = snapshot::inspect(checked.database(), checking, database);
    if (!inspected) {
        if (!checking(0, 0))
            return refused(kStopped);
        // A backup that cannot be read is as good as damaged: nothing can be taken from it.
        return inspected.is(ErrorKind::Refused) ? inspected.status() : damaged(inspected.error());
    }
    checked.inspection = *inspected;
    // A backup kept in another journal mode would carry it into the live file.
    if (Status s = snapshot::useRollbackJournal(checked.database()); !s)
        return damaged(s.error());
    return checked;
}

// The private folder inside the data folder where a restore keeps the checked copies of a backup;
// removed with this.
Result<std::unique_ptr<QTemporaryDir>> makeStaging(const QString& dataFolder) {
    auto dir = std::make_unique<QTemporaryDir>(
        QDir(dataFolder).filePath(datafolder::kTemporaryPrefix + QStringLiteral("XXXXXX")));
    if (!dir->isValid())
        return Status::failure(ErrorKind::Io, QStringLiteral("无法在数据文件夹“%1”中创建临时文件夹：%2")
                                                  .arg(native(dataFolder), dir->errorString()));
    return dir;
}

// The mark of a restore under way: the name of its safety copy.
QString markPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(backupfolder::kSafetyCopyFolder + QStringLiteral("/正在恢复.txt"));
}

Status markUnderWay(const QString& dataFolder, const QString& safetyCopy) {
    SaveFile file(markPath(dataFolder));
    if (file.open() && file.write(QFileInfo(safetyCopy).fileName().toUtf8()) >= 0 && file.commit())
        return Status::success();
    return Status::failure(
        QStringLiteral("无法写入文件“%1”：%2").arg(native(markPath(dataFolder)), file.errorString()));
}

// Removes the oldest safety copies beyond kSafetyCopiesKept; `current` is kept whatever its name.
void removeOldSafetyCopies(const QString& dataFolder, const QString& current) {
    static const QRegularExpression copyName(QStringLiteral("^(\\d{8}-\\d{6})(?:-(\\d+))?$"));
    const QDir parent(QDir(dataFolder).filePath(backupfolder::kSafetyCopyFolder));
    struct Copy {
        QString stamp;
        int n = 1;
        QString name;
    };
    QVector<Copy> copies;
    for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = copyName.match(name);
        if (m.hasMatch())
            copies.append({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), name});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n;
    });
    const QString currentName = QFileInfo(current).fileName();
    int kept = 0;
    for (const Copy& c : copies) {
        if (c.name == currentName || kept < kSafetyCopiesKept)
            ++kept;
        else
            QDir(parent.filePath(c.name)).removeRecursively();
    }
}

} // namespace

QString interruptedSafetyCopy(const QString& dataFolder) {
    QFile file(markPath(dataFolder));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString name = QString::fromUtf8(file.read(256)).trimmed();
    if (!backupfolder::isPlainRelativePath(name) || name.contains(QLatin1Char('/')))
        return QString();
    const QString folder =
        QDir(dataFolder).filePath(backupfolder::kSafetyCopyFolder + QLatin1Char('/') + name);
    return QFileInfo(folder).isDir() ? folder : QString();
}

void forgetInterrupted(const QString& dataFolder) {
    QFile::remove(markPath(dataFolder));
}

Status rememberInterrupted(const QString& dataFolder, const QString& safetyCopy) {
    return markUnderWay(dataFolder, safetyCopy);
}

QByteArray keepingDatabaseSection(const QByteArray& backupSettings, const QByteArray& ownSettings) {
    const auto isHeader = [](const QByteArray& line) {
        const QByteArray t = line.trimmed();
        return t.startsWith('[') && t.endsWith(']');
    };
    const auto isDatabaseHeader = [](const QByteArray& line) { return line.trimmed() == "[database]"; };
    // The lines of `text` outside its [database] sections, and those inside them.
    const auto split = [&](const QByteArray& text, QByteArray* outside, QByteArray* inside) {
        bool inDatabase = false;
        for (const QByteArray& line : text.split('\n')) {
            if (isHeader(line))
                inDatabase = isDatabaseHeader(line);
            QByteArray* into = inDatabase ? inside : outside;
            if (into)
                *into += line + '\n';
        }
    };
    QByteArray kept;
    split(backupSettings, &kept, nullptr);
    while (kept.endsWith("\n\n"))
        kept.chop(1);
    QByteArray own;
    split(ownSettings, nullptr, &own);
    while (own.endsWith("\n\n"))
        own.chop(1);
    if (own.isEmpty())
        return kept;
    if (!kept.trimmed().isEmpty())
        kept += '\n';
    return kept + own;
}

QString otherEngineNote(const QString& backupFolder, const QString& dataFolder) {
    // Read only when it is a plain file: a note is no reason to open a pipe or follow a link.
    const auto backend = [](const QString& folder) {
        const QFileInfo ini(QDir(folder).filePath(datafolder::kSettingsFile));
        if (!ini.isFile() || ini.isSymLink() || ini.size() > BackupManifest::kMaxSize)
            return QString();
        const QString value = QSettings(ini.filePath(), QSettings::IniFormat)
                                  .value(QStringLiteral("database/backend"))
                                  .toString()
                                  .trimmed()
                                  .toLower();
        return value == QLatin1String("postgresql") ? value : QString();
    };
    const bool backupOnServer = !backend(backupFolder).isEmpty();
    const bool ownOnServer = !backend(dataFolder).isEmpty();
    if (backupOnServer == ownOnServer)
        return QString();
    return backupOnServer
               ? QStringLiteral("这个备份来自使用服务器数据库的工作站；恢复会把它的数据写入本工作站自己的数据库"
                                "（DataBase.mdb），本工作站的数据库设置不变。")
               : QStringLiteral("这个备份来自使用本机数据库（DataBase.mdb）的工作站；恢复会用它的数据替换服务器"
                                "数据库中的全部数据，本工作站的数据库设置不变。");
}

QString safetyCopyFolder(const QString& dataFolder, const QDateTime& time) {
    const QDir parent(QDir(dataFolder).filePath(backupfolder::kSafetyCopyFolder));
    const QString stamp = time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stamp;
    for (int n = 2; QFileInfo::exists(parent.filePath(name)); ++n)
        name = stamp + QStringLiteral("-%1").arg(n);
    return parent.filePath(name);
}

Status verify(const BackupJob& job) {
    Result<std::unique_ptr<QTemporaryDir>> staging = makeStaging(job.dataFolder);
    if (!staging)
        return staging.status();
    return check(job, (*staging)->path()).status();
}

Status run(const Database& live, const BackupJob& job, QString* safetyCopy) {
    // Once stopped, every later question is answered the same, wherever the work hears it.
    bool stopped = false;
    BackupJob r = job;
    if (job.progress) {
        r.progress = [&](const QString& item, qint64 done, qint64 total) {
            stopped = stopped || !job.progress(item, done, total);
            return !stopped;
        };
    }
    Result<std::unique_ptr<QTemporaryDir>> staging = makeStaging(r.dataFolder);
    if (!staging)
        return staging.status();
    const Result<Checked> checked = check(r, (*staging)->path());
    if (!checked)
        return checked.status();

    const QDir data(r.dataFolder);
    const bool hadSafetyFolder = data.exists(backupfolder::kSafetyCopyFolder);
    const auto forgetSafetyCopy = [&](const QString& folder) {
        QDir(folder).removeRecursively();
        if (!hadSafetyFolder)
            data.rmdir(backupfolder::kSafetyCopyFolder); // only when nothing else is in it
    };
    BackupJob keep = r;
    keep.folder = safetyCopyFolder(r.dataFolder, r.time);
    if (r.progress) {
        keep.progress = [&](const QString& item, qint64 done, qint64 total) {
            return r.progress(backupfolder::kSafetyCopyFolder + QLatin1Char('/') + item, done, total);
        };
    }
    if (Status kept = backup::make(live, keep); !kept) {
        forgetSafetyCopy(keep.folder);
        if (stopped)
            return refused(kStopped);
        // Whatever kept the data from being saved, the backup was not refused: a failure to write.
        return Status::failure(kept.is(ErrorKind::Busy) ? ErrorKind::Busy : ErrorKind::Io,
                               QStringLiteral("无法保存恢复前的数据：") + kept.error());
    }

    // From here on the data is changed: should the restore be cut short, the next start finds the
    // mark and offers to put the safety copy back.
    if (Status s = markUnderWay(r.dataFolder, keep.folder); !s) {
        forgetSafetyCopy(keep.folder);
        return Status::failure(ErrorKind::Io, s.error());
    }
    if (Status replaced =
            replaceDatabase(live, r, checked->database(), checked->inspection.schemaVersion, stopped);
        !replaced) {
        forgetInterrupted(r.dataFolder);
        forgetSafetyCopy(keep.folder); // nothing has changed, nothing to keep
        return replaced;
    }
    if (safetyCopy)
        *safetyCopy = keep.folder;
    // The database is replaced: the rest runs to its end whatever the progress answers.
    r.progress = job.progress;
    Status done = completeRestore(live, r, *checked);
    if (done.ok()) {
        forgetInterrupted(r.dataFolder);
        removeOldSafetyCopies(r.dataFolder, keep.folder);
        return done;
    }

    // Put the data as it was back from the safety copy, which is a checked backup itself.
    BackupJob undo = r;
    undo.folder = keep.folder;
    undo.progress = {};
    const bool never = false;
    Result<std::unique_ptr<QTemporaryDir>> undoStaging = makeStaging(r.dataFolder);
    const Result<Checked> kept =
        undoStaging ? check(undo, (*undoStaging)->path()) : Result<Checked>(undoStaging.status());
    const bool undone =
        kept.ok() &&
        replaceDatabase(live, undo, kept->database(), kept->inspection.schemaVersion, never).ok() &&
        completeRestore(live, undo, *kept).ok();
    if (undone)
        forgetInterrupted(r.dataFolder);
    removeOldSafetyCopies(r.dataFolder, keep.folder);
    return Status::failure(
        ErrorKind::Io,
        done.error() +
            (undone
                 ? QStringLiteral("\n已恢复为恢复前的数据。")
                 : QStringLiteral("\n恢复前的数据保存在“%1”，可从该文件夹恢复。").arg(native(keep.folder))));
}

} // namespace restore
