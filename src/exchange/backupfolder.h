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

// The files of the data folder a backup holds besides the database, as relative paths: the files of
// each template folder in `templateFolders` that exists, then She/skinh.she and hemlun.ini when
// present. Folder names that are not plain names, and symbolic links, are left out.
QStringList dataFiles(const QString& dataFolder, const QStringList& templateFolders);

// Whether `folder` already holds a backup (its database or its manifest).
bool holdsBackup(const QString& folder);

// Whether `a` and `b` name the same folder.
bool sameFolder(const QString& a, const QString& b);

} // namespace backupfolder
