/*
 * Finds the program's data folder and fills it for a first use. choose applies a fixed precedence,
 * and chooseForProcess feeds it from the arguments, the environment and standard paths. seed
 * creates the folder, copies each seed resource file not yet present and writes a settings file
 * only when none exists. refuseLinkedFolders walks the same resource list and rejects a folder
 * where a folder on any seed path is a symbolic link; both walks use linkedFolderOf.
 */
#include "app/datafolder.h"

#include "app/databasesettings.h"
#include "resources/seedresources.h"
#include "shell/weblinks.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace datafolder {

QString choose(const QString& homeOption, const QString& envHome, const QString& exeDir,
               const QString& userDataDir) {
    if (!homeOption.isEmpty())
        return QDir(homeOption).absolutePath();
    if (!envHome.isEmpty())
        return QDir(envHome).absolutePath();
    // The executable's folder wins only when it already holds the database file; otherwise the
    // per-user location is used.
    if (!exeDir.isEmpty() && QFileInfo::exists(QDir(exeDir).filePath(kDatabaseFile)))
        return QDir(exeDir).absolutePath();
    return QDir(userDataDir).absolutePath();
}

QString chooseForProcess(const QStringList& arguments) {
    QString home;
    // The last --home given wins, and a bare "--home" as the final argument is ignored:
    // ["--home","a","--home=b"] gives "b".
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            home = arguments[i + 1];
        else if (a.startsWith(QLatin1String("--home=")))
            home = a.mid(7);
    }
    return choose(home, qEnvironmentVariable("HEMLUN_HOME"), QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

namespace {

// The first folder of `relative` inside `folder` that is a symbolic link, or empty text.
QString linkedFolderOf(const QDir& folder, const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path;
    // The last part is the file name, so only folders are tested: for "a/b/c.txt", "a" and then
    // "a/b"; for a top-level file, nothing.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path = path.isEmpty() ? parts[i] : path + QLatin1Char('/') + parts[i];
        if (QFileInfo(folder.filePath(path)).isSymLink())
            return folder.filePath(path);
    }
    return QString();
}

// Copies every file below the resource folder :/seed into `folder`, keeping relative paths. Never
// through a folder that is a link: what it leads to is no part of the data folder.
Status copySeedResources(const QDir& folder) {
    const QString root = seedResourceRoot();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Dropping the root and its slash leaves the path relative to the seed root, the same path
        // used inside the data folder.
        const QString relative = source.mid(root.size() + 1);
        if (!linkedFolderOf(folder, relative).isEmpty())
            continue;
        const QString target = folder.filePath(relative);
        // Present files are skipped, so seeding again keeps whatever the operator changed.
        if (QFileInfo::exists(target))
            continue;
        if (!folder.mkpath(QFileInfo(relative).path()))
            return Status::failure(QStringLiteral("无法创建文件夹“%1”").arg(QFileInfo(target).path()));
        if (!QFile::copy(source, target))
            return Status::failure(QStringLiteral("无法写入文件“%1”").arg(target));
        // Resource files are read-only; the copies belong to the operator.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return Status::success();
}

Status writeSettings(const QDir& folder) {
    const QString path = folder.filePath(kSettingsFile);
    // An existing settings file is left whole, keys and values as the operator set them.
    if (QFileInfo::exists(path))
        return Status::success();
    QSettings settings(path, QSettings::IniFormat);
    // No address by default: the program makes no web request until the operator sets one.
    settings.setValue(QStringLiteral("web/versionUrl"), QString());
    settings.setValue(QStringLiteral("web/homepage"), QString());
    settings.setValue(QStringLiteral("web/contact"), QString());
    // Each web link key is also written, empty, so the operator finds it ready to fill.
    for (const QString& key : WebLinks::keys())
        settings.setValue(key, QString());
    // Writing now makes a write failure show in status() here rather than go unnoticed later.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return Status::failure(QStringLiteral("无法写入文件“%1”").arg(path));
    return Status::success();
}

} // namespace

Status seed(const QString& folder) {
    QDir dir(folder);
    // mkpath(".") also creates missing parent folders.
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return Status::failure(QStringLiteral("无法创建数据文件夹“%1”").arg(folder));
    if (Status s = copySeedResources(dir); !s)
        return s;
    return writeSettings(dir);
}

Status refuseLinkedFolders(const QString& folder) {
    const QDir dir(folder);
    const QString root = seedResourceRoot();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The first linked folder found is named and the walk stops.
        const QString linked = linkedFolderOf(dir, it.next().mid(root.size() + 1));
        if (!linked.isEmpty())
            return Status::failure(ErrorKind::Refused, QStringLiteral("文件夹“%1”是一个链接，不能使用。")
                                                           .arg(QDir::toNativeSeparators(linked)));
    }
    return Status::success();
}

} // namespace datafolder
