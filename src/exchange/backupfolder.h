#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

// The shape of a backup folder, which is also the shape of the data folder's own files: DataBase.mdb,
// the template folders with their files, She/skinh.she, hemlun.ini and the manifest 备份说明.json.
namespace backupfolder {

inline const QString kManifestFile = QStringLiteral("备份说明.json");
inline const QString kStyleSheetFile = QStringLiteral("She/skinh.she");
// Kept by the program inside the data folder.
inline const QString kAutoBackupFolder = QStringLiteral("自动备份");
inline const QString kSafetyCopyFolder = QStringLiteral("恢复前数据");

// Whether `relative` is a relative path of plain names, separated by "/": no empty part, no "." or
// "..", no backslash, drive or leading "/". Paths read from a backup must be so before they are used.
bool isPlainRelativePath(const QString& relative);

// The five templates a backup of the old shape holds at its root, beside DataBase.mdb; a restore
// puts them into the default template folder.
const QStringList& legacyTemplateFiles();

// Whether `relative` (a plain relative path) is a file a restore may write into the data folder:
// DataBase.mdb, She/skinh.she, hemlun.ini, or a template (.grf) or picture file directly inside a
// template folder. Nothing else is ever written by a restore, whatever a manifest lists.
bool isRestorable(const QString& relative);

// The files of the data folder a backup holds besides the database, as relative paths: the
// templates and pictures of each template folder in `templateFolders` that exists, then
// She/skinh.she and hemlun.ini when present. Only files isRestorable() accepts are listed; symbolic
// links are left out.
QStringList dataFiles(const QString& dataFolder, const QStringList& templateFolders);

// Whether `folder` already holds a backup (its database or its manifest).
bool holdsBackup(const QString& folder);

// The files and links below `folder` that are no part of a backup, as relative paths (at most
// `limit`): what replacing the folder by a new backup would delete without being asked for.
QStringList foreignEntries(const QString& folder, int limit = 3);

// Removes what a run cut short left in the data folder: the temporary files and folders the program
// makes there, named datafolder::kTemporaryPrefix and a random part, at its top and in its
// sub-folders, and the folders a backup is built in or moves a former one aside to within 自动备份
// and 恢复前数据. Nothing else, whatever its name. Gives the relative paths removed.
QStringList removeLeftovers(const QString& dataFolder);

// Whether `a` and `b` name the same folder.
bool sameFolder(const QString& a, const QString& b);

} // namespace backupfolder
