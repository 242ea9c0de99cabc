#include "exchange/filecopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace filecopy {
namespace {

constexpr qint64 kChunk = 1 << 20;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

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
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Fingerprint print;
    while (!in.atEnd()) {
        errno = 0;
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return readFailure(from, in, errno);
        errno = 0;
        if (out.write(chunk) != chunk.size())
            return writeFailure(to, out, errno);
        hash.addData(chunk);
        print.size += chunk.size();
    }
    errno = 0;
    if (!out.commit())
        return writeFailure(to, out, errno);
    print.sha256 = hash.result().toHex();
    return print;
}

Result<Fingerprint> fingerprint(const QString& path) {
    QFile in(path);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        return readFailure(path, in, errno);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    errno = 0;
    if (!hash.addData(&in))
        return readFailure(path, in, errno);
    return Fingerprint{in.size(), hash.result().toHex()};
}

} // namespace filecopy
