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

// Copies `from` to `to` through SaveFile, so the target is either the whole new file or left as it
// was, and gives the fingerprint of what was written. A target that exists and is not a regular file
// is refused. Failures say which file and why, in Chinese.
Result<Fingerprint> copy(const QString& from, const QString& to);

// Why a backup's own file could not be taken: it is missing, or it is not a plain file of the
// backup (a link on the way, a file with other hard links, a pipe or a device), or it cannot be read,
// or the copy cannot be written.
enum class TakeFailure { Missing, NotOwnFile, Unreadable, Unwritable };

// Copies the file `relative` of the folder `folder` into the new file `to` and gives the fingerprint
// of what was read, reading the source once: what is hashed is what is written. Nothing on the way
// is followed: a part of `relative` that is a link, a file with more than one hard link (its bytes
// may belong to any file of the system) and anything but a regular file are refused, so the copy
// holds exactly the bytes of the backup's own file as they were read. On failure `*why` (when given)
// says which kind, and `*part` the part of `relative` at fault.
Result<Fingerprint> takeOwnFile(const QString& folder, const QString& relative, const QString& to,
                                TakeFailure* why = nullptr, QString* part = nullptr);

// The fingerprint of the file at `path`.
Result<Fingerprint> fingerprint(const QString& path);

// The system's reason for a failed file operation, in Chinese: from the error number `systemError`
// where it names a common cause, else the system's own text `fallback`.
QString reason(int systemError, const QString& fallback);

} // namespace filecopy
