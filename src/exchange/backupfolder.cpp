/*
 * Decides which paths belong to a backup or data folder and which do not. isPlainRelativePath is
 * the first check every other function applies. isRestorable narrows plain paths to the database,
 * the style sheet, the settings file, and template or picture files one level down. dataFiles
 * relies on it to list what a backup copies from the data folder, and foreignEntries relies on it
 * to find what replacing a backup folder would delete beyond its own files. removeLeftovers clears
 * the program's temporary names and half-made folders, and sameFolder compares two folder paths;
 * no state is shared and each call reads the file system afresh.
 */
#include "exchange/backupfolder.h"

#include "base/datafoldernames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace backupfolder {

bool isPlainRelativePath(const QString& relative) {
    // Backslash and colon are refused outright, so "a\b" or "C:x" never pass as plain names on any
    // platform; the empty path is refused too.
    if (relative.isEmpty() || relative.contains(QLatin1Char('\\')) || relative.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // Splitting "/a", "a//b" or "a/" yields an empty part, so a leading, doubled or trailing
        // slash fails here; "." and ".." fail so a joined path cannot climb out of its folder.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part) {
            // Control characters below 0x20, such as a newline or tab, are refused in any part.
            if (c.unicode() < 0x20)
                return false;
        }
    }
    return true;
}

const QStringList& legacyTemplateFiles() {
    // Built once and returned by reference; callers compare against these names exactly and
    // case-sensitively.
    static const QStringList names = {QStringLiteral("84.grf"), QStringLiteral("108.grf"),
                                      QStringLiteral("84t.grf"), QStringLiteral("108t.grf"),
                                      QStringLiteral("B_GuangZhou.grf")};
    return names;
}

bool isRestorable(const QString& relative) {
    if (!isPlainRelativePath(relative))
        return false;
    // The three fixed files are accepted by exact name before the shape check, so She/skinh.she
    // passes even though She is refused as a template folder below.
    if (relative == datafolder::kDatabaseFile || relative == kStyleSheetFile ||
        relative == datafolder::kSettingsFile)
        return true;
    const QStringList parts = relative.split(QLatin1Char('/'));
    // Only "folder/name" passes: "A/B/1.grf" has three parts and "1.grf" has one, so both fail.
    if (parts.size() != 2 || parts[0] == QLatin1String("She") || parts[0] == kAutoBackupFolder ||
        parts[0] == kSafetyCopyFolder)
        return false;
    static const QStringList kinds = {QStringLiteral("grf"), QStringLiteral("png"),  QStringLiteral("svg"),
                                      QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                      QStringLiteral("gif")};
    // The suffix is lower-cased, so "Logo.PNG" passes; "84.grf.bak" has suffix "bak" and a name
    // with no dot has an empty suffix, so both fail.
    return kinds.contains(QFileInfo(parts[1]).suffix().toLower());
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
        // A template folder that is a link is skipped, as the listing below also leaves out linked
        // files.
        if (!info.isDir() || info.isSymLink())
            continue;
        const QStringList names =
            QDir(info.filePath()).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            const QString relative = folder + QLatin1Char('/') + name;
            if (isRestorable(relative))
                files << relative;
        }
    }
    // The two fixed files come after all template files; the database is never listed here.
    for (const QString& file : {kStyleSheetFile, datafolder::kSettingsFile}) {
        const QFileInfo info(data.filePath(file));
        if (info.isFile() && !info.isSymLink())
            files << file;
    }
    // The same folder named twice in templateFolders would otherwise list its files twice.
    files.removeDuplicates();
    return files;
}

bool holdsBackup(const QString& folder) {
    const QDir dir(folder);
    // Existence alone decides, so a folder with only a manifest or only a database counts,
    // whatever kind of entry it is.
    return QFileInfo::exists(dir.filePath(datafolder::kDatabaseFile)) ||
           QFileInfo::exists(dir.filePath(kManifestFile));
}

QStringList foreignEntries(const QString& folder, int limit) {
    const QDir dir(folder);
    QStringList foreign;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Stops once `limit` entries are found, so with the default 3 a large foreign tree is not
    // walked to its end; a limit of 0 or less gives an empty list.
    while (it.hasNext() && foreign.size() < limit) {
        const QFileInfo info(it.next());
        // Real directories are only descended into; a link to a directory is not skipped and is
        // judged below, where being a link makes it foreign.
        if (info.isDir() && !info.isSymLink())
            continue;
        const QString relative = dir.relativeFilePath(info.filePath());
        // Besides restorable files, a backup's manifest, the five root templates of the old shape,
        // the database journal and any name that begins with the database name and ends in ".part"
        // count as part of a backup.
        const bool ours =
            !info.isSymLink() && info.isFile() &&
            (isRestorable(relative) || relative == kManifestFile ||
             legacyTemplateFiles().contains(relative) ||
             relative == datafolder::kDatabaseFile + QStringLiteral("-journal") ||
             (relative.startsWith(datafolder::kDatabaseFile) && relative.endsWith(QLatin1String(".part"))));
        if (!ours)
            foreign << relative;
    }
    return foreign;
}

QStringList removeLeftovers(const QString& dataFolder) {
    const QDir data(dataFolder);
    QStringList removed;
    // The program's temporary files and folders carry a name only it gives; anything else, however
    // it is named ("84.grf.BACKUP", "报告.part"), is the operator's.
    const QStringList ours{datafolder::kTemporaryPrefix + QLatin1Char('*')};
    // The empty entry stands for the top of the data folder; each sub-folder is added with a
    // trailing slash so that place + name is already a relative path.
    QStringList places{QString()};
    for (const QString& name :
         data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
        // Temporary folders at the top are not searched inside; the folder pass below removes them
        // whole.
        if (name != kAutoBackupFolder && name != kSafetyCopyFolder && !name.startsWith(datafolder::kTemporaryPrefix))
            places << name + QLatin1Char('/');
    }
    for (const QString& place : places) {
        const QDir dir(data.filePath(place));
        for (const QString& name : dir.entryList(ours, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
            // A file that cannot be removed is left and not reported.
            if (QFile::remove(dir.filePath(name)))
                removed << place + name;
        }
        for (const QString& name : dir.entryList(ours, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
            if (QDir(dir.filePath(name)).removeRecursively())
                removed << place + name;
        }
    }
    // Matches a name ending in ".part-" and six letters or digits, or ".old-" and digits, such as
    // "x.part-a1B2c3" or "x.old-17"; other folders in the two program folders are kept, and hidden
    // ones are not listed.
    static const QRegularExpression halfMade(QStringLiteral("\\.(part-[A-Za-z0-9]{6}|old-\\d+)$"));
    for (const QString& own : {kAutoBackupFolder, kSafetyCopyFolder}) {
        const QDir dir(data.filePath(own));
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (halfMade.match(name).hasMatch() && QDir(dir.filePath(name)).removeRecursively())
                removed << own + QLatin1Char('/') + name;
        }
    }
    return removed;
}

bool sameFolder(const QString& a, const QString& b) {
    // canonicalFilePath resolves links and is empty for a path that does not exist.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // When both exist they are compared after resolving links, so a link and its target name the
    // same folder.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    // Otherwise the cleaned absolute paths are compared, so "a/b/../c" equals "a/c" even when
    // neither exists.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace backupfolder
