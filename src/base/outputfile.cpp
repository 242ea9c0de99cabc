#include "base/outputfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace outputfile {
namespace {

enum class Existing { None, Regular, Stream, Refused };

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Status refused(const QString& path, const QString& reason) {
    return Status::failure(QStringLiteral("文件无法保存：%1（%2）").arg(shown(path), reason));
}

// What is at `path` now, links followed.
Existing existingKind(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QFileInfo(path).isSymLink() ? Existing::Refused : Existing::None; // a dangling link
    if (S_ISREG(st.st_mode))
        return Existing::Regular;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
        return Existing::Stream;
    return Existing::Refused;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? Existing::Refused : Existing::None;
    return info.isFile() ? Existing::Regular : Existing::Refused;
#endif
}

bool isInside(const QString& path, const QString& folder) {
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

Status checkProtected(const QString& resolved, const QString& asked, const Rules& rules) {
    if (rules.protectedFolder.isEmpty())
        return Status::success();
    const QString folder = QFileInfo(rules.protectedFolder).canonicalFilePath();
    if (folder.isEmpty() || !isInside(resolved, folder))
        return Status::success();
    const QString suffix = QFileInfo(resolved).suffix();
    for (const QString& allowed : rules.allowedSuffixes) {
        if (suffix.compare(allowed, Qt::CaseInsensitive) == 0)
            return Status::success();
    }
    return refused(asked, QStringLiteral("它在数据文件夹内，这里只能保存%1文件，以免覆盖数据库、模板或设置")
                              .arg(rules.allowedSuffixes.join(QStringLiteral("、")).toUpper()));
}

} // namespace

Result<Target> check(const QString& path, const Rules& rules) {
    if (path.isEmpty())
        return Status::failure(QStringLiteral("没有指定要保存的文件。"));
    switch (existingKind(path)) {
    case Existing::Refused:
        return refused(path, QStringLiteral("它不是普通文件"));
    case Existing::Stream:
        return Target{Target::Kind::Stream, path};
    case Existing::Regular: {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        // A regular file whose name cannot be resolved (one already deleted, reached through
        // /proc) cannot be replaced safely by a rename.
        if (resolved.isEmpty())
            return refused(path, QStringLiteral("无法确定文件位置"));
        if (Status s = checkProtected(resolved, path, rules); !s)
            return s;
        return Target{Target::Kind::RegularFile, resolved};
    }
    case Existing::None:
        break;
    }
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return refused(path, QStringLiteral("文件夹不存在"));
    const QString resolved = QDir(folder).filePath(info.fileName());
    if (Status s = checkProtected(resolved, path, rules); !s)
        return s;
    return Target{Target::Kind::RegularFile, resolved};
}

Status write(const QString& path, const Rules& rules, const QByteArray& bytes) {
    return writeWith(path, rules, [&bytes](QIODevice& out) {
        if (out.write(bytes) != bytes.size())
            return Status::failure(out.errorString());
        return Status::success();
    });
}

Status writeWith(const QString& path, const Rules& rules, const std::function<Status(QIODevice&)>& produce) {
    Result<Target> target = check(path, rules);
    if (!target)
        return target.status();
    auto failed = [&path](const QString& reason) { return refused(path, reason); };

    if (target->kind == Target::Kind::Stream) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (Status s = produce(buffer); !s)
            return failed(s.error());
        QFile out(target->path);
        // Append: a device has nothing to truncate, and a pipe must not be reopened as a file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return failed(out.errorString());
        if (out.write(buffer.data()) != buffer.data().size())
            return failed(out.errorString());
        return Status::success();
    }

    QSaveFile out(target->path);
    if (!out.open(QIODevice::WriteOnly))
        return failed(out.errorString());
    if (Status s = produce(out); !s) {
        out.cancelWriting();
        return failed(s.error());
    }
    if (!out.commit())
        return failed(out.errorString());
    return Status::success();
}

} // namespace outputfile
