#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace sqlite {

// Opens the database file `path` as the Qt SQL connection `connectionName`: creates and seeds a
// missing file, migrates an older one of ours, refuses anything else untouched. A failed open
// leaves the connection for the caller to remove. Another program holding the file locked is waited for
// at most `busyTimeoutMs`, with `stillWanted` (when set) asked between short sleeps; an open no longer
// wanted fails as Refused. A file carrying triggers or views the program did not make is refused,
// before any migration could set them off, unless `refuseForeign` is false.
Status open(const QString& path, const QString& connectionName, int busyTimeoutMs = 5000,
            const std::function<bool()>& stillWanted = {}, bool refuseForeign = true);

// The schema version stamped in the open database (PRAGMA user_version).
Result<int> schemaVersion(QSqlDatabase db);

} // namespace sqlite
