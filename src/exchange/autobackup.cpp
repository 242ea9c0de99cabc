/*
 * Decides when an automatic backup is due, builds its job and tidies up after it. Settings are
 * read from the data folder's ini file. The dated folders under the auto-backup folder are scanned
 * for a complete backup recent enough to make another unnecessary. dueBackup names today's folder,
 * backup::make writes it, and settle removes old and unfinished folders and writes the log. On
 * failure, settle also writes a note that takeUnreportedFailure reads and deletes once.
 */
#include "exchange/autobackup.h"

#include "base/datafoldernames.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTextStream>
#include <algorithm>

namespace autobackup {
namespace {

const QString kIntervalKey = QStringLiteral("autoBackup/intervalDays");
const QString kKeepKey = QStringLiteral("autoBackup/keep");
const QString kLogFile = QStringLiteral("自动备份.log");
const QString kUnreportedFile = QStringLiteral("未提示的自动备份失败.txt");
// Used both to name the folders and to parse them back. Its length of 8 is also the exact name
// length accepted.
const QString kDateFormat = QStringLiteral("yyyyMMdd");

QDir autoFolder(const QString& dataFolder) {
    return QDir(QDir(dataFolder).filePath(backupfolder::kAutoBackupFolder));
}

// The dated backup folders, newest first, with whether each is complete (has its manifest).
struct Dated {
    QDate date;
    QString path;
    bool complete = false;
};

QVector<Dated> datedFolders(const QDir& folder) {
    QVector<Dated> found;
    // Links are not listed, so a link in the backup folder is never followed or removed.
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDate date = QDate::fromString(name, kDateFormat);
        // A name must parse as a date and be exactly eight characters long.
        if (!date.isValid() || name.size() != kDateFormat.size())
            continue; // only folders this module made are ever removed
        const QString path = folder.filePath(name);
        // Complete means the manifest file exists in the folder.
        found.append({date, path, QFileInfo::exists(QDir(path).filePath(backupfolder::kManifestFile))});
    }
    // Newest first; rotate counts kept backups in this order, so the newest complete ones are the
    // ones kept.
    std::sort(found.begin(), found.end(), [](const Dated& a, const Dated& b) { return a.date > b.date; });
    return found;
}

// Not due while a complete backup is less than intervalDays old. With an interval of 7, one made 6
// days ago blocks and one made 7 days ago does not. Incomplete folders and those dated after today
// never block.
bool isDue(const QVector<Dated>& folders, const QDate& today, int intervalDays) {
    for (const Dated& d : folders) {
        const qint64 age = d.date.daysTo(today);
        if (d.complete && age >= 0 && age < intervalDays)
            return false;
    }
    return true;
}

// What a backup cut short left beside its dated folder: the folder it was built in, or the former
// backup of that date it had moved aside.
void removeLeftovers(const QDir& folder) {
    // Matches eight digits, a dot, "part" or "old", and a dash at the start of the name.
    static const QRegularExpression leftover(QStringLiteral("^\\d{8}\\.(part|old)-"));
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (leftover.match(name).hasMatch())
            QDir(folder.filePath(name)).removeRecursively();
    }
}

// Keeps the newest `keep` complete backups up to `today`. One dated after today (a clock that was
// set wrong) takes no place among them and is left alone.
void rotate(const QDir& folder, int keep, const QDate& today) {
    removeLeftovers(folder);
    int kept = 0;
    for (const Dated& d : datedFolders(folder)) {
        if (d.date > today)
            continue;
        // An incomplete folder dated up to today is removed even when it is the newest.
        if (d.complete && kept < keep)
            ++kept;
        else
            QDir(d.path).removeRecursively();
    }
}

void log(const QDir& folder, const QDateTime& now, const QString& line) {
    QFile file(folder.filePath(kLogFile));
    // A log that cannot be opened is skipped without notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&file) << now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << QLatin1Char(' ') << line
                       << '\n';
}

} // namespace

Settings settings(const QString& dataFolder) {
    QSettings ini(QDir(dataFolder).filePath(datafolder::kSettingsFile), QSettings::IniFormat);
    Settings s;
    // Missing keys are written back with their defaults before being read.
    if (!ini.contains(kIntervalKey))
        ini.setValue(kIntervalKey, s.intervalDays);
    if (!ini.contains(kKeepKey))
        ini.setValue(kKeepKey, s.keep);
    // A negative interval becomes 0, which turns backups off, and keep is at least 1.
    s.intervalDays = std::max(0, ini.value(kIntervalKey, s.intervalDays).toInt());
    s.keep = std::max(1, ini.value(kKeepKey, s.keep).toInt());
    s.chosen = ini.value(QStringLiteral("autoBackup/thisWorkstation"), false).toBool();
    s.station = ini.value(QStringLiteral("autoBackup/station")).toString().trimmed();
    // Without a station name set in the ini, the computer's host name stands in.
    if (s.station.isEmpty())
        s.station = QSysInfo::machineHostName();
    return s;
}

std::optional<BackupJob> dueBackup(const QString& dataFolder, const QString& programVersion,
                                   const QDateTime& now, int busyTimeoutMs) {
    const Settings s = settings(dataFolder);
    const QDir folder = autoFolder(dataFolder);
    // With an interval of 0 the folders are not even scanned.
    if (s.intervalDays == 0 || !isDue(datedFolders(folder), now.date(), s.intervalDays))
        return std::nullopt;
    BackupJob job;
    job.dataFolder = dataFolder;
    // The folder is named by today's date, so every run on one day targets the same name.
    job.folder = folder.filePath(now.date().toString(kDateFormat));
    job.programVersion = programVersion;
    job.time = now;
    job.busyTimeoutMs = busyTimeoutMs;
    return job;
}

void settle(const BackupJob& job, const Status& outcome, bool stopped) {
    const QDir folder = autoFolder(job.dataFolder);
    const QDateTime& now = job.time;
    // Rotation runs whatever the outcome, with keep read again from the ini.
    rotate(folder, settings(job.dataFolder).keep, now.date());
    if (outcome.ok()) {
        log(folder, now, QStringLiteral("自动备份完成：") + QDir::toNativeSeparators(job.folder));
        // A success removes any failure note still waiting to be shown.
        QFile::remove(folder.filePath(kUnreportedFile));
    } else if (stopped && outcome.is(ErrorKind::Refused)) {
        // The operator chose to close without it: nothing to tell, and it is due again next time.
    } else {
        const QString message = QStringLiteral("自动备份失败：") + outcome.error();
        // The folder may not exist yet when the backup failed early, so it is created for the log
        // and the note.
        QDir().mkpath(folder.path());
        log(folder, now, message);
        QFile unreported(folder.filePath(kUnreportedFile));
        // Truncate keeps only the latest failure to be shown.
        if (unreported.open(QIODevice::WriteOnly | QIODevice::Truncate))
            unreported.write(now.toString(QStringLiteral("yyyy-MM-dd HH:mm ")).toUtf8() + message.toUtf8());
    }
}

std::optional<Status> runIfDue(const Database& live, const QString& dataFolder, const QString& programVersion,
                               const QDateTime& now, int busyTimeoutMs) {
    const std::optional<BackupJob> job = dueBackup(dataFolder, programVersion, now, busyTimeoutMs);
    if (!job)
        return std::nullopt;
    const Status outcome = backup::make(live, *job);
    // stopped is left false here, so a Refused outcome from this path is logged as a failure.
    settle(*job, outcome);
    return outcome;
}

QString takeUnreportedFailure(const QString& dataFolder) {
    QFile file(autoFolder(dataFolder).filePath(kUnreportedFile));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // At most 64 KiB of the note is read.
    const QString text = QString::fromUtf8(file.read(64 * 1024));
    file.close();
    // Removed once read, so the failure is shown a single time.
    file.remove();
    return text;
}

} // namespace autobackup
