#include "printing/templatefolders.h"

#include "printing/templatechoice.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace templatefolders {
namespace {

bool isInside(const QString& path, const QString& folder) {
    return path.startsWith(folder + QLatin1Char('/')) || path == folder;
}

} // namespace

Status checkName(const QString& name) {
    const auto refused = [](const QString& why) { return Status::failure(ErrorKind::Refused, why); };
    if (name.trimmed() != name)
        return refused(QStringLiteral("文件夹名前后不能有空格！"));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return refused(QStringLiteral("文件夹名不能是“.”或“..”！"));
    // Characters that no desktop file system accepts in a name, and control characters.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return refused(QStringLiteral("文件夹名不能包含字符 / \\ : * ? \" < > | ！"));
    }
    return Status::success();
}

Result<QString> folderPath(const QString& dataFolder, const QString& name) {
    const QString folderName = name.isEmpty() ? schema::kDefaultTemplateFolder : name;
    if (Status named = checkName(folderName); !named)
        return Status::failure(named.kind(),
                               QStringLiteral("模板文件夹“%1”不能使用：%2").arg(folderName, named.error()));
    const QString path = QDir(dataFolder).filePath(folderName);
    if (Status s = printing::refuseLink(path, QStringLiteral("模板文件夹")); !s)
        return s;
    const QFileInfo info(path);
    if (info.exists()) {
        // A junction or a bind of another kind still must not lead out of the data folder.
        const QString real = info.canonicalFilePath();
        const QString home = QFileInfo(dataFolder).canonicalFilePath();
        if (real.isEmpty() || home.isEmpty() || !isInside(real, home) || real == home)
            return Status::failure(QStringLiteral("模板文件夹“%1”不在数据文件夹内，不能使用。")
                                       .arg(QDir::toNativeSeparators(path)));
    }
    return path;
}

Status create(const QString& dataFolder, const QString& name, const QString& fromFolder) {
    Result<QString> targetPath = folderPath(dataFolder, name);
    if (!targetPath)
        return targetPath.status();
    Result<QString> sourcePath = folderPath(dataFolder, fromFolder);
    if (!sourcePath)
        return sourcePath.status();
    if (!QDir().mkpath(*targetPath))
        return Status::failure(
            QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(*targetPath)));
    const QDir target(*targetPath);
    const QDir source(*sourcePath);
    QStringList missing;
    for (const QString& file : printing::templateFiles()) {
        if (target.exists(file) || !source.exists(file))
            continue;
        // A linked template file is not copied: the new folder would print what lies elsewhere.
        const Result<QString> from = printing::templatePath(*sourcePath, file);
        if (!from)
            return from.status();
        if (!QFile::copy(*from, target.filePath(file)))
            missing << file;
    }
    if (!missing.isEmpty())
        return Status::failure(
            QStringLiteral("无法复制模板文件：%1").arg(missing.join(QStringLiteral("、"))));
    return Status::success();
}

Status moveToTrash(const QString& dataFolder, const QString& name) {
    Result<QString> path = folderPath(dataFolder, name);
    if (!path)
        return path.status();
    if (!QFileInfo::exists(*path))
        return Status::success();
    const Status failed = Status::failure(
        QStringLiteral("文件夹“%1”未能移到回收站，请手动删除。").arg(QDir::toNativeSeparators(*path)));
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The desktop trash lives in the user's data folder (~/.local/share/Trash). When that folder
    // does not exist yet, Qt falls back to the current directory and leaves the folder there, so
    // make sure it exists first.
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (userData.isEmpty() || !QDir().mkpath(userData))
        return failed;
#endif
    if (!QFile::moveToTrash(*path))
        return failed;
    return Status::success();
}

} // namespace templatefolders
