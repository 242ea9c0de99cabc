#pragma once

#include "base/result.h"
#include "store/database.h"
#include "store/snapshot.h"

#include <QString>
#include <QVector>
#include <functional>

// Whole-file work on a database through SQLite's online backup: a consistent copy of a database
// that is in use and replacing the content of the open database in one transaction (the checks of
// a file are in store/snapshot.h). Failures are of the kinds store/snapshot.h names.
namespace snapshot {

// Writes a consistent copy of the database file `sourcePath` into `targetPath` (an empty or new
// file), all of it read in one read transaction. A writer holding the file is waited for at most
// `busyTimeoutMs`; then the copy gives up as Busy. `counts` receives the row count of every
// table, read in the same transaction as the copy.
Status copy(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs, TableCounts* counts,
            const Progress& progress = {});

// Replaces the whole content of the open database `live` by that of the file `sourcePath`, in one
// write transaction of `live`: a crash or a stop midway leaves the old content whole. Locks held by
// other connections are waited for at most `busyTimeoutMs`. Fails while a statement of `live` is
// still reading.
Status replaceContent(const Database& live, const QString& sourcePath, int busyTimeoutMs,
                      const Progress& progress = {});

// The row count of every table of the open database, by table name.
Result<TableCounts> tableCounts(const Database& db);

} // namespace snapshot
