#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

namespace sqlite {

// Opens the database file `path` as the Qt SQL connection `connectionName`: creates and seeds a
// missing file, migrates an older one of ours, refuses anything else untouched. A failed open
// leaves the connection for close() to remove.
Status open(const QString& path, const QString& connectionName);

// The schema version stamped in the open database (PRAGMA user_version).
Result<int> schemaVersion(QSqlDatabase db);

// Drops the connection's prepared statements, closes it and removes it.
void close(const QString& connectionName);

} // namespace sqlite
