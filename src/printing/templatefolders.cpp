#include "printing/templatefolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!QFile::moveToTrash(path))
        return Status::failure(QStringLiteral("文件夹“%1”未能移到回收站，请手动删除。").arg(path));
    return Status::success();
}

} // namespace templatefolders
