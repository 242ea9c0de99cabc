#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

// Copying and fingerprinting the files of a backup.
namespace filecopy {

struct Fingerprint {
    qint64 size = 0;
    QByteArray sha256; // lower-case hex
};

// Copies `from` to `to` through QSaveFile, so the target is either the whole new file or left as it
// was, and gives the fingerprint of what was written. A target that exists and is not a regular file
// is refused. Failures say which file and why, in Chinese.
Result<Fingerprint> copy(const QString& from, const QString& to);

// The fingerprint of the file at `path`.
Result<Fingerprint> fingerprint(const QString& path);

// The system's reason for a failed file operation, in Chinese: from the error number `systemError`
// where it names a common cause, else the system's own text `fallback`.
QString reason(int systemError, const QString& fallback);

} // namespace filecopy
