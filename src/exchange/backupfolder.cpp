#include "exchange/backupfolder.h"

#include "app/datafolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace backupfolder {

bool isPlainRelativePath(const QString& relative) {
    if (relative.isEmpty() || relative.contains(QLatin1Char('\\')) || relative.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part) {
            if (c.unicode() < 0x20)
                return false;
        }
    }
    return true;
}

QStringList dataFiles(const QString& dataFolder, const QStringList& templateFolders) {
    const QDir data(dataFolder);
    QStringList files;
    for (const QString& folder : templateFolders) {
        // Our own folders are never template folders, whatever the table says.
        if (!isPlainRelativePath(folder) || folder.contains(QLatin1Char('/')) ||
            folder == kAutoBackupFolder || folder == kSafetyCopyFolder)
            continue;
        const QFileInfo info(data.filePath(folder));
        if (!info.isDir() || info.isSymLink())
            continue;
        QStringList inFolder;
        QDirIterator it(info.filePath(), QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = data.relativeFilePath(it.next());
            if (isPlainRelativePath(relative))
                inFolder << relative;
        }
        inFolder.sort();
        files += inFolder;
    }
    for (const QString& file : {kStyleSheetFile, datafolder::kSettingsFile}) {
        const QFileInfo info(data.filePath(file));
        if (info.isFile() && !info.isSymLink())
            files << file;
    }
    files.removeDuplicates();
    return files;
}

bool holdsBackup(const QString& folder) {
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(datafolder::kDatabaseFile)) ||
           QFileInfo::exists(dir.filePath(kManifestFile));
}

bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace backupfolder
