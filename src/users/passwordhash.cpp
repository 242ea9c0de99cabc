/*
 * Hashes and checks operator passwords in libsodium's Argon2id string form. hash encodes a
 * password with a fresh salt at the interactive limits. verify first runs the stored text through
 * isOurs, so only an encoded hash of the expected shape, within kMaxMemoryKiB and kMaxPasses,
 * reaches the costly check. Both functions need ready().
 */
#include "users/passwordhash.h"

#include <QRegularExpression>
#include <sodium.h>

namespace passwordhash {
namespace {

bool ready() {
    // A function-local static, so sodium_init runs on the first call only and every later call
    // reuses its outcome.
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

bool isOurs(const QString& stored) {
    // crypto_pwhash_str writes a 16-byte salt and a 32-byte hash, both in unpadded base64.
    static const QRegularExpression form(QStringLiteral("^\\$argon2id\\$v=19\\$m=([0-9]{1,10}),t=([0-9]{1,10}"
                                                        "),p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    const QRegularExpressionMatch match = form.match(stored);
    if (!match.hasMatch())
        return false;
    const quint64 memoryKiB = match.captured(1).toULongLong();
    const quint64 passes = match.captured(2).toULongLong();
    // The captured memory is in KiB while the libsodium minimum is in bytes, hence the factor
    // 1024. Each capture has at most ten digits, so the product fits easily in 64 bits.
    return memoryKiB * 1024 >= crypto_pwhash_MEMLIMIT_MIN && memoryKiB <= kMaxMemoryKiB &&
           passes >= crypto_pwhash_OPSLIMIT_MIN && passes <= kMaxPasses;
}

bool verify(const QString& stored, const QString& password) {
    if (!ready() || !isOurs(stored))
        return false;
    const QByteArray encoded = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(encoded.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace passwordhash
