#include "users/passwordhash.h"

#include <sodium.h>

namespace passwordhash {
namespace {

bool ready() {
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

} // namespace

Result<QString> hash(const QString& password) {
    if (!ready())
        return Status::failure(QStringLiteral("密码加密组件无法初始化"));
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return Status::failure(QStringLiteral("内存不足，无法加密密码"));
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& password) {
    if (!ready())
        return false;
    const QByteArray encoded = stored.toLatin1();
    // crypto_pwhash_str_verify reads a NUL-terminated text of at most STRBYTES.
    if (encoded.isEmpty() || encoded.size() >= static_cast<int>(crypto_pwhash_STRBYTES) ||
        stored != QString::fromLatin1(encoded))
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(encoded.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace passwordhash
