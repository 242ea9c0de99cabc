#pragma once

#include "base/result.h"
#include "exchange/backupjob.h"
#include "store/database.h"

#include <QDateTime>
#include <QString>

// Restoring a backup into the running program, checked before anything changes and undoable.
namespace restore {

// The message for a backup folder without its database.
inline const QString kIncomplete = QStringLiteral("备份文件不完整，无法导入！");
// The message for a backup folder with template folders but without its manifest: a backup that
// stopped before it was finished.
inline const QString kUnfinished =
    QStringLiteral("备份不完整（缺少备份说明文件“备份说明.json”，可能是备份中途失败或被中断），无法导入！");

// Restores the backup in `job.folder`. First, before anything changes: the folder must hold
// DataBase.mdb, the database must be a sound one of ours not newer than this program, and every file
// must match the manifest, which may name only files backupfolder::isRestorable() accepts; no file
// or folder on the way may be a link. A folder without a manifest is taken as a backup of the old
// shape: refused when it holds template folders (a backup that stopped before its end), else its
// database and the templates at its root, which go into the default template folder. Then the
// current data is kept as a backup in 恢复前数据/yyyyMMdd-HHmmss/ (`*safetyCopy`); the open
// database's content is replaced in one transaction; the other files are written in place. Should a
// later step fail, the safety copy is put back.
//
// `job.progress` may stop the restore until the database is replaced; then nothing has changed and
// it fails as Refused ("恢复已取消。"). `*safetyCopy` is set once the data began to change, also
// when the restore then failed and was undone (its message says so), and is left empty otherwise.
Status run(const Database& live, const BackupJob& job, QString* safetyCopy = nullptr);

// Checks the backup in `job.folder` as run() does before anything changes, and changes nothing.
Status verify(const BackupJob& job);

// Whether a failed restore refused the backup, or was stopped, before anything changed: the backup
// is not there (NotFound), damaged, unreadable or incomplete (Damaged), or not one a restore takes
// (Refused). Any other failure is one of writing.
inline bool isRefusal(const Status& outcome) {
    return outcome.is(ErrorKind::NotFound) || outcome.is(ErrorKind::Damaged) ||
           outcome.is(ErrorKind::Refused);
}

// Where the workstation's data lives is its own: a restore puts back the backup's hemlun.ini with
// the [database] section of the workstation's, whatever the backup's says. When the backup in
// `backupFolder` was made on the other kind of database (a server's, or a DataBase.mdb of its own)
// than the data folder's, the sentence that says so for the restore's question; else empty text.
QString otherEngineNote(const QString& backupFolder, const QString& dataFolder);

// `backupSettings` (the text of a backup's hemlun.ini) with its [database] section replaced by
// that of `ownSettings` (the workstation's), or removed when the workstation has none.
QByteArray keepingDatabaseSection(const QByteArray& backupSettings, const QByteArray& ownSettings);

// The folder a restore at `time` keeps the current data in; a suffix keeps it new.
QString safetyCopyFolder(const QString& dataFolder, const QDateTime& time);

// How many safety copies 恢复前数据 keeps: each restore removes the oldest beyond them.
constexpr int kSafetyCopiesKept = 10;

// The safety copy of a restore that was cut short while it replaced the data, or empty text when
// there is none. A restore marks itself in 恢复前数据 before it changes anything and removes the
// mark once it is done or undone.
QString interruptedSafetyCopy(const QString& dataFolder);

// Forgets a restore that was cut short.
void forgetInterrupted(const QString& dataFolder);

// Marks a restore as cut short with `safetyCopy` the data as it was before it, so that the next start
// offers it again.
Status rememberInterrupted(const QString& dataFolder, const QString& safetyCopy);

} // namespace restore
