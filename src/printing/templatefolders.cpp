#include "printing/templatefolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace templatefolders {

const QStringList& templateFiles() {
    static const QStringList files = {QStringLiteral("84.grf"), QStringLiteral("84t.grf"),
                                      QStringLiteral("108.grf"), QStringLiteral("108t.grf"),
                                      QStringLiteral("B_GuangZhou.grf")};
    return files;
}

QString nameProblem(const QString& name) {
    if (name.trimmed() != name)
        return QStringLiteral("文件夹名前后不能有空格！");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("文件夹名不能是“.”或“..”！");
    // Characters that no desktop file system accepts in a name, and control characters.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return QStringLiteral("文件夹名不能包含字符 / \\ : * ? \" < > | ！");
    }
    return QString();
}

Status create(const QString& dataFolder, const QString& name, const QString& fromFolder) {
    QDir data(dataFolder);
    if (!data.mkpath(name))
        return Status::failure(QStringLiteral("无法创建文件夹“%1”。").arg(data.filePath(name)));
    const QDir target(data.filePath(name));
    const QDir source(data.filePath(fromFolder));
    QStringList missing;
    for (const QString& file : templateFiles()) {
        if (target.exists(file) || !source.exists(file))
            continue;
        if (!QFile::copy(source.filePath(file), target.filePath(file)))
            missing << file;
    }
    if (!missing.isEmpty())
        return Status::failure(
            QStringLiteral("无法复制模板文件：%1").arg(missing.join(QStringLiteral("、"))));
    return Status::success();
}

Status moveToTrash(const QString& dataFolder, const QString& name) {
    const QString path = QDir(dataFolder).filePath(name);
    if (!QFileInfo::exists(path))
        return Status::success();
    const Status failed = Status::failure(
        QStringLiteral("文件夹“%1”未能移到回收站，请手动删除。").arg(QDir::toNativeSeparators(path)));
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The desktop trash lives in the user's data folder (~/.local/share/Trash). When that folder
    // does not exist yet, Qt falls back to the current directory and leaves the folder there, so
    // make sure it exists first.
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (userData.isEmpty() || !QDir().mkpath(userData))
        return failed;
#endif
    if (!QFile::moveToTrash(path))
        return failed;
    return Status::success();
}

} // namespace templatefolders
