/*
 * Copies files while hashing them, so each copy yields a Fingerprint of its byte count and SHA-256
 * hex digest. copy writes through SaveFile and commits only after the last chunk; fingerprint
 * hashes a file without writing it. takeOwnFile reads a file out of a backup folder through
 * descriptors opened one part at a time without following links. It refuses anything that is not a
 * regular file with a single link, then writes to a target that must not exist yet. Failures come
 * back as Status texts built through reason(); takeOwnFile also gives a TakeFailure kind and the
 * path part where it stopped.
 */
#include "exchange/filecopy.h"

#include "base/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filecopy {
namespace {

// Each read takes at most 1 MiB.
constexpr qint64 kChunk = 1 << 20;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// SHA-256 through libcrypto, which uses the processor's SHA instructions where there are any: a
// backup hashes every byte it writes, and hashing in software would cost more than the copy.
class Sha256 {
public:
    // The deleter frees the context on every return; a missing SHA-256 ends the program through
    // qFatal.
    Sha256() : m_ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (!m_ctx || EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) != 1)
            qFatal("SHA-256 is not available from libcrypto");
    }
    void add(const char* data, qint64 size) { EVP_DigestUpdate(m_ctx.get(), data, size_t(size)); }
    // Gives the lowercase hex digest, 64 characters for SHA-256; it finalises the context, so each
    // Sha256 hashes one file.
    QByteArray hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_ctx.get(), digest, &length);
        return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
    }

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> m_ctx;
};

Status readFailure(const QString& path, const QFileDevice& file, int systemError) {
    return Status::failure(
        QStringLiteral("无法读取文件“%1”：%2").arg(native(path), reason(systemError, file.errorString())));
}

Status writeFailure(const QString& path, const QString& systemText, int systemError) {
    return Status::failure(
        QStringLiteral("无法写入文件“%1”：%2").arg(native(path), reason(systemError, systemText)));
}

QString systemReason(int error) {
    return reason(error, qt_error_string(error));
}

// A file descriptor closed on destruction.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Closes the held descriptor before taking the new one; takeOwnFile steps down the path this
    // way, one directory at a time.
    void reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

QString reason(int systemError, const QString& fallback) {
    return savefile::reason(systemError, fallback);
}

Result<Fingerprint> copy(const QString& from, const QString& to) {
    const QFileInfo target(to);
    // A missing target is accepted; an existing directory or link is refused before anything is
    // opened.
    if (target.exists() && (!target.isFile() || target.isSymLink()))
        return Status::failure(QStringLiteral("无法写入“%1”：目标不是普通文件").arg(native(to)));
    QFile in(from);
    // errno is cleared so that readFailure reports only an error from this open.
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        return readFailure(from, in, errno);
    SaveFile out(to);
    if (!out.open())
        return writeFailure(to, out.errorString(), out.systemError());
    Sha256 hash;
    Fingerprint print;
    // An empty source gives size 0 and the digest of no bytes; an empty chunk with an error set
    // stops the copy.
    while (!in.atEnd()) {
        errno = 0;
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return readFailure(from, in, errno);
        errno = 0;
        if (out.write(chunk) != chunk.size())
            return writeFailure(to, out.device().errorString(), errno);
        hash.add(chunk.constData(), chunk.size());
        print.size += chunk.size();
    }
    // The digest is taken only once the commit has succeeded.
    if (!out.commit())
        return writeFailure(to, out.errorString(), out.systemError());
    print.sha256 = hash.hex();
    return print;
}

Result<Fingerprint> fingerprint(const QString& path) {
    QFile in(path);
    errno = 0;
    // Unbuffered: each read goes straight from the system's cache into the one buffer.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return readFailure(path, in, errno);
    Sha256 hash;
    Fingerprint print;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    for (;;) {
        errno = 0;
        // A negative count is a read error and 0 is the end of the file.
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0)
            return readFailure(path, in, errno);
        if (n == 0)
            break;
        hash.add(buffer.constData(), n);
        print.size += n;
    }
    print.sha256 = hash.hex();
    return print;
}

Result<Fingerprint> takeOwnFile(const QString& folder, const QString& relative, const QString& to,
                                TakeFailure* why, QString* part) {
    // The optional outputs are set only when given; `part` gets the path walked so far, or stays
    // empty when the failure is at the folder or the target.
    const auto fail = [&](TakeFailure kind, const QString& at, QString text) {
        if (why)
            *why = kind;
        if (part)
            *part = at;
        return Status::failure(std::move(text));
    };
    const QString source = QDir(folder).filePath(relative);
    // The folder itself is the one the operator chose and may be reached through a link; below it
    // every step is opened without following one, so nothing can be swapped in on the way.
    Descriptor at(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!at.valid()) {
        const int error = errno;
        return fail(error == ENOENT ? TakeFailure::Missing : TakeFailure::Unreadable, QString(),
                    QStringLiteral("无法读取文件夹“%1”：%2").arg(native(folder), systemReason(error)));
    }
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString walked;
    for (int i = 0; i < parts.size(); ++i) {
        // walked grows from "A" to "A/1.grf", so a failure names the part where it stopped.
        walked = walked.isEmpty() ? parts[i] : walked + QLatin1Char('/') + parts[i];
        const bool last = i == parts.size() - 1;
        // Not blocking: a pipe put in a file's place must not hold the restore.
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | (last ? O_NONBLOCK : O_DIRECTORY);
        // Each part is opened relative to the previous descriptor, so the path is never resolved
        // again as a whole string.
        const int fd = ::openat(at.get(), QFile::encodeName(parts[i]).constData(), flags);
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT)
                return fail(TakeFailure::Missing, walked, QStringLiteral("缺少“%1”").arg(native(walked)));
            // These errors mean a part was a link or not the kind of entry expected; all are
            // reported as NotOwnFile.
            if (error == ELOOP || error == ENOTDIR || error == ENXIO)
                return fail(TakeFailure::NotOwnFile, walked, QStringLiteral("“%1”是链接").arg(native(walked)));
            return fail(TakeFailure::Unreadable, walked,
                        QStringLiteral("无法读取文件“%1”：%2").arg(native(source), systemReason(error)));
        }
        // Closes the parent directory and keeps the part just opened.
        at.reset(fd);
    }
    struct stat info {};
    // fstat checks the very file that will be read, not a path that could change meanwhile.
    if (::fstat(at.get(), &info) != 0) {
        const int error = errno;
        return fail(TakeFailure::Unreadable, relative,
                    QStringLiteral("无法读取文件“%1”：%2").arg(native(source), systemReason(error)));
    }
    if (!S_ISREG(info.st_mode))
        return fail(TakeFailure::NotOwnFile, relative, QStringLiteral("“%1”不是普通文件").arg(native(relative)));
    // A file with more than one hard link is refused, as its bytes may also be another file's.
    if (info.st_nlink > 1)
        return fail(TakeFailure::NotOwnFile, relative,
                    QStringLiteral("“%1”另有硬链接，可能是其他文件").arg(native(relative)));
    // Reads block again from here: a regular file never holds them.
    ::fcntl(at.get(), F_SETFL, ::fcntl(at.get(), F_GETFL) & ~O_NONBLOCK);

    // O_EXCL makes the open fail when `to` already exists, so nothing there is overwritten; 0666
    // is narrowed by the process umask.
    Descriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!out.valid()) {
        const int error = errno;
        return fail(TakeFailure::Unwritable, QString(),
                    QStringLiteral("无法写入文件“%1”：%2").arg(native(to), systemReason(error)));
    }
    Sha256 hash;
    Fingerprint print;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(at.get(), buffer.data(), size_t(kChunk));
        const int readError = errno;
        // An interrupted read is retried rather than failing the copy.
        if (n < 0 && readError == EINTR)
            continue;
        if (n < 0)
            return fail(TakeFailure::Unreadable, relative,
                        QStringLiteral("无法读取文件“%1”：%2").arg(native(source), systemReason(readError)));
        if (n == 0)
            break;
        // Loops until all n bytes are written, since one write may take fewer.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out.get(), buffer.constData() + written, size_t(n - written));
            const int writeError = errno;
            if (w < 0 && writeError == EINTR)
                continue;
            if (w < 0)
                return fail(TakeFailure::Unwritable, QString(),
                            QStringLiteral("无法写入文件“%1”：%2").arg(native(to), systemReason(writeError)));
            written += w;
        }
        // The chunk is hashed only after all of it has been written.
        hash.add(buffer.constData(), n);
        print.size += n;
    }
    // fsync makes the bytes reach the disk before success is returned; both descriptors close on
    // return.
    if (::fsync(out.get()) != 0) {
        const int error = errno;
        return fail(TakeFailure::Unwritable, QString(),
                    QStringLiteral("无法写入文件“%1”：%2").arg(native(to), systemReason(error)));
    }
    print.sha256 = hash.hex();
    return print;
}

} // namespace filecopy
