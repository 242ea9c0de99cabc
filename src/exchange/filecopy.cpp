#include "exchange/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <memory>
#include <openssl/evp.h>

namespace filecopy {
namespace {

constexpr qint64 kChunk = 1 << 20;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// SHA-256 through libcrypto, which uses the processor's SHA instructions where there are any: a
// backup hashes every byte it writes, and hashing in software would cost more than the copy.
class Sha256 {
public:
    Sha256() : m_ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        if (!m_ctx || EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) != 1)
            qFatal("SHA-256 is not available from libcrypto");
    }
    void add(const char* data, qint64 size) { EVP_DigestUpdate(m_ctx.get(), data, size_t(size)); }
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

Status writeFailure(const QString& path, const QFileDevice& file, int systemError) {
    return Status::failure(
        QStringLiteral("无法写入文件“%1”：%2").arg(native(path), reason(systemError, file.errorString())));
}

} // namespace

QString reason(int systemError, const QString& fallback) {
    switch (systemError) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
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

Result<Fingerprint> copy(const QString& from, const QString& to) {
    const QFileInfo target(to);
    if (target.exists() && (!target.isFile() || target.isSymLink()))
        return Status::failure(QStringLiteral("无法写入“%1”：目标不是普通文件").arg(native(to)));
    QFile in(from);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        return readFailure(from, in, errno);
    QSaveFile out(to);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly))
        return writeFailure(to, out, errno);
    Sha256 hash;
    Fingerprint print;
    while (!in.atEnd()) {
        errno = 0;
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return readFailure(from, in, errno);
        errno = 0;
        if (out.write(chunk) != chunk.size())
            return writeFailure(to, out, errno);
        hash.add(chunk.constData(), chunk.size());
        print.size += chunk.size();
    }
    errno = 0;
    if (!out.commit())
        return writeFailure(to, out, errno);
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

} // namespace filecopy
