/*
 * Builds the two-line text shown before a restore. It reads the manifest when the folder has a
 * regular one, and otherwise looks for a bare database of the old shape. Both paths end in
 * lines(), which formats the time and the database size. A manifest that is too large, unreadable,
 * invalid or lacks the database gives nullopt; it never falls back to the old shape.
 */
#include "exchange/backupsummary.h"

#include "base/datafoldernames.h"
#include "exchange/backupfolder.h"
#include "exchange/backupmanifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace backupsummary {
namespace {

QString sizeText(qint64 bytes) {
    // One decimal in 1024-based units, written for the Chinese locale.
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString lines(const QDateTime& time, const QString& dateNote, qint64 databaseBytes, int folders, int templates) {
    QString holds = QStringLiteral("数据库 %1").arg(sizeText(databaseBytes));
    // The folder count appears only when templates lie in folders; the old shape passes 0 folders
    // and gives just a template count.
    if (folders > 0)
        holds += QStringLiteral("，%1 个模板文件夹共 %2 个模板文件").arg(folders).arg(templates);
    else if (templates > 0)
        holds += QStringLiteral("，%1 个模板文件").arg(templates);
    const QString when =
        time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + dateNote : QStringLiteral("未记录");
    return QStringLiteral("备份时间：%1\n内容：%2").arg(when, holds);
}

} // namespace

std::optional<QString> describe(const QString& folder) {
    const QDir dir(folder);
    const QFileInfo manifestFile(dir.filePath(backupfolder::kManifestFile));
    if (manifestFile.isFile() && !manifestFile.isSymLink()) {
        QFile file(manifestFile.filePath());
        // The size is checked before opening, and the read is capped at the same limit.
        if (file.size() > BackupManifest::kMaxSize || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const Result<BackupManifest> manifest = BackupManifest::fromJson(file.read(BackupManifest::kMaxSize));
        if (!manifest || !manifest->find(datafolder::kDatabaseFile))
            return std::nullopt;
        QSet<QString> folders;
        int templates = 0;
        for (const BackupManifest::File& f : manifest->files) {
            // Only ".grf" entries count, in any case; the folder is the text before the first
            // slash, so "A/1.grf" and "A/2.grf" give one folder and two templates.
            if (f.path.endsWith(QStringLiteral(".grf"), Qt::CaseInsensitive)) {
                ++templates;
                folders.insert(f.path.section(QLatin1Char('/'), 0, 0));
            }
        }
        return lines(manifest->time, QString(), manifest->find(datafolder::kDatabaseFile)->print.size,
                     int(folders.size()), templates);
    }
    const QFileInfo database(dir.filePath(datafolder::kDatabaseFile));
    if (!database.isFile() || database.isSymLink())
        return std::nullopt;
    int templates = 0;
    for (const QString& name : backupfolder::legacyTemplateFiles())
        templates += QFileInfo(dir.filePath(name)).isFile() ? 1 : 0;
    return lines(database.lastModified(), QStringLiteral("（数据库文件的修改时间）"), database.size(), 0, templates);
}

} // namespace backupsummary
