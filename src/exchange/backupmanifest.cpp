/*
 * Writes and reads 备份说明.json, the record of each file a backup holds with its size and SHA-256.
 * toJson writes the format number, time, versions and file list. fromJson checks them back and
 * refuses the whole manifest, with a reason, at the first bad entry, so a returned manifest holds
 * only plain, unique paths with whole sizes and lowercase hex digests. find looks up one entry by
 * exact path.
 */
#include "exchange/backupmanifest.h"

#include "exchange/backupfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace {

// fromJson refuses any other number; a missing format reads as 0 and is refused too.
constexpr int kFormat = 1;
// The largest size a manifest may give: every integer up to it is exact in a double (2^53 bytes,
// far beyond any disk).
constexpr double kLargestSize = 9007199254740992.0;

// Exactly 64 characters of lowercase hex; an uppercase "A" to "F" is refused.
bool isSha256Hex(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

Status invalid(const QString& why) {
    return Status::failure(QStringLiteral("备份说明文件无效：") + why);
}

} // namespace

// A linear search returning the first match; fromJson keeps paths unique, so there is at most one.
const BackupManifest::File* BackupManifest::find(const QString& path) const {
    for (const File& f : files) {
        if (f.path == path)
            return &f;
    }
    return nullptr;
}

QByteArray BackupManifest::toJson() const {
    QJsonArray list;
    for (const File& f : files)
        list.append(QJsonObject{{QStringLiteral("path"), f.path},
                                {QStringLiteral("size"), f.print.size},
                                {QStringLiteral("sha256"), QString::fromLatin1(f.print.sha256)}});
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("time"), time.toString(Qt::ISODate)},
                           {QStringLiteral("programVersion"), programVersion},
                           {QStringLiteral("schemaVersion"), schemaVersion},
                           {QStringLiteral("files"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Result<BackupManifest> BackupManifest::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return invalid(QStringLiteral("不是有效的JSON。"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toInt() != kFormat)
        return invalid(QStringLiteral("格式版本不受支持。"));
    BackupManifest m;
    // An absent or malformed time gives an invalid QDateTime rather than a failure.
    m.time = QDateTime::fromString(root.value(QStringLiteral("time")).toString(), Qt::ISODate);
    m.programVersion = root.value(QStringLiteral("programVersion")).toString();
    // A missing schemaVersion reads as 0.
    m.schemaVersion = root.value(QStringLiteral("schemaVersion")).toInt();
    const QJsonValue files = root.value(QStringLiteral("files"));
    if (!files.isArray())
        return invalid(QStringLiteral("缺少文件清单。"));
    QSet<QString> seen;
    for (const QJsonValue& v : files.toArray()) {
        // An entry that is not an object becomes an empty one, whose empty path then fails the
        // path check.
        const QJsonObject o = v.toObject();
        File f;
        f.path = o.value(QStringLiteral("path")).toString();
        // A missing or non-numeric size reads as -1 and fails the range check below.
        const double size = o.value(QStringLiteral("size")).toDouble(-1);
        const QString sha = o.value(QStringLiteral("sha256")).toString();
        if (!backupfolder::isPlainRelativePath(f.path))
            return invalid(QStringLiteral("文件路径“%1”不合法。").arg(f.path));
        if (seen.contains(f.path))
            return invalid(QStringLiteral("文件“%1”重复列出。").arg(f.path));
        // Compared as a double first: a size beyond what a file can have (1e30) has no integer.
        if (!(size >= 0 && size <= kLargestSize) || size != std::floor(size) || !isSha256Hex(sha))
            return invalid(QStringLiteral("文件“%1”缺少大小或校验值。").arg(f.path));
        seen.insert(f.path);
        // The checks above make size a whole number within 0 to 2^53, so the conversion is exact.
        f.print.size = qint64(size);
        f.print.sha256 = sha.toLatin1();
        m.files.append(f);
    }
    return m;
}
