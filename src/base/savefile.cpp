/*
 * Implements SaveFile on raw descriptors. open() makes a new temporary beside the target under a
 * random name, gives it the existing target's permission bits and hands its descriptor to a QFile.
 * commit() flushes, fsyncs and closes it, then renames it over the target; cancelWriting() closes
 * and unlinks it. Every failing step goes through fail(), which records the error number and its
 * text and then cancels, so no temporary outlives a failure.
 */
#include "base/savefile.h"

#include "base/datafoldernames.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eight characters drawn from the 62 letters and digits; sizeof letters - 1 leaves out the
// string's closing NUL.
QString randomPart() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < 8; ++i)
        part += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return part;
}

} // namespace

namespace savefile {

QString reason(int systemError, const QString& fallback) {
    switch (systemError) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("路径太长");
    case EIO:
        return QStringLiteral("读写设备出错");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用");
    default:
        return QStringLiteral("系统错误（%1）").arg(fallback);
    }
}

} // namespace savefile

SaveFile::SaveFile(QString target) : m_target(std::move(target)) {}

SaveFile::~SaveFile() {
    cancelWriting();
}

bool SaveFile::fail(int error) {
    m_errno = error;
    m_error = qt_error_string(error);
    cancelWriting();
    return false;
}

bool SaveFile::open() {
    const QString folder = QFileInfo(m_target).absolutePath();
    // O_EXCL refuses a name that is already taken, so a collision just tries another name, up to
    // 100 times. Any other error ends open() at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QDir(folder).filePath(datafolder::kTemporaryPrefix + randomPart());
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fail(errno);
        m_temporary = name;
        struct stat existing {};
        // stat follows links, so the temporary gets the permission bits of the regular file the
        // target leads to, and the rename carries them over.
        if (::stat(QFile::encodeName(m_target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
            ::fchmod(fd, existing.st_mode & 07777);
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return fail(EIO);
        }
        return true;
    }
    return fail(EEXIST);
}

bool SaveFile::commit() {
    // Without a temporary there is nothing to commit: open() failed, or the file was already
    // committed or dropped.
    if (m_temporary.isEmpty())
        return fail(EBADF);
    if (!m_file.flush())
        return fail(errno ? errno : EIO);
    // fsync comes before the rename, so the file's content is on the disk before the target name
    // is switched to it.
    if (::fsync(m_file.handle()) != 0)
        return fail(errno);
    m_file.close();
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(errno);
    // Cleared so that the destructor's cancelWriting() unlinks nothing after a successful rename.
    m_temporary.clear();
    return true;
}

void SaveFile::cancelWriting() {
    if (m_file.isOpen())
        m_file.close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}
