/*
 * Checks where an output path really leads and whether it may be written there, then writes it.
 * check() looks at the path without opening it, resolves links and applies the protected-folder
 * suffix rule to the resolved location. write() and writeWith() write to the resolved Target
 * through a SaveFile. openForAppend() opens the file itself, with flags that refuse a final link
 * and never wait, then confirms a regular file with fstat. Each refusal goes through refused(),
 * which puts the path in native form before the reason.
 */
#include "base/outputfile.h"

#include "base/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outputfile {
namespace {

// None: nothing is at the path, so a new file may be made there. Regular: a regular file once
// links are followed. Refused: anything else, including a link whose target is gone.
enum class Existing { None, Regular, Refused };

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Status refused(const QString& path, const QString& reason) {
    return Status::failure(QStringLiteral("文件无法保存：%1（%2）").arg(shown(path), reason));
}

// What is at `path` now, links followed; only looked at, never opened, so a pipe cannot block.
Existing existingKind(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? Existing::Refused : Existing::None; // a dangling link
    return info.isFile() ? Existing::Regular : Existing::Refused;
}

// A plain string test on canonical paths: the '/' added to the folder keeps "/data" from taking
// "/database/x" as inside it, while "/data/x" and "/data" itself are inside.
bool isInside(const QString& path, const QString& folder) {
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Both paths are canonical, so a link that points into the protected folder meets the rule too. A
// protected folder that cannot be resolved, such as one that does not exist, imposes nothing. The
// suffix test ignores case: "Report.PDF" passes when "pdf" is allowed.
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
    case Existing::Regular: {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        // A regular file whose name cannot be resolved (one already deleted, reached through
        // /proc) cannot be replaced safely by a rename.
        if (resolved.isEmpty())
            return refused(path, QStringLiteral("无法确定文件位置"));
        if (Status s = checkProtected(resolved, path, rules); !s)
            return s;
        return Target{resolved};
    }
    case Existing::None:
        break;
    }
    // For a new file, its folder must already exist. The folder is resolved and the plain name
    // joined to it, so links along the folder path are followed while the file itself need not
    // exist yet.
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return refused(path, QStringLiteral("文件夹不存在"));
    const QString resolved = QDir(folder).filePath(info.fileName());
    if (Status s = checkProtected(resolved, path, rules); !s)
        return s;
    return Target{resolved};
}

Result<std::unique_ptr<QFile>> openForAppend(const QString& path) {
    // O_NOFOLLOW makes a final link fail with ELOOP. O_NONBLOCK makes a pipe with no reader fail
    // with ENXIO instead of waiting.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return refused(path, QStringLiteral("它是一个链接"));
        if (error == ENXIO)
            return refused(path, QStringLiteral("它不是普通文件"));
        return refused(path, qt_error_string(error));
    }
    // fstat on the open descriptor checks the very file that was opened, so a device is refused
    // here. Only after this check is blocking mode switched back on for the writes.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refused(path, QStringLiteral("它不是普通文件"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(path, file->errorString());
    }
    return Result<std::unique_ptr<QFile>>(std::move(file));
}

Status write(const QString& path, const Rules& rules, const QByteArray& bytes) {
    return writeWith(path, rules, [&bytes](QIODevice& out) {
        if (out.write(bytes) != bytes.size())
            return Status::failure(out.errorString());
        return Status::success();
    });
}

// The steps run in this order: check, make the temporary, let produce write, commit. A failing
// producer cancels the temporary, so the target keeps its old content. Each failure message names
// the path as it was asked for, not the resolved one.
Status writeWith(const QString& path, const Rules& rules, const std::function<Status(QIODevice&)>& produce) {
    Result<Target> target = check(path, rules);
    if (!target)
        return target.status();
    auto failed = [&path](const QString& reason) { return refused(path, reason); };

    SaveFile out(target->path);
    if (!out.open())
        return failed(out.errorString());
    if (Status s = produce(out.device()); !s) {
        out.cancelWriting();
        return failed(s.error());
    }
    if (!out.commit())
        return failed(out.errorString());
    return Status::success();
}

} // namespace outputfile
