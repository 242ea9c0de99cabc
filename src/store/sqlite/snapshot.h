#pragma once

#include "base/result.h"
#include "store/database.h"

#include <QString>
#include <QVector>
#include <functional>

// Whole-file work on a database through SQLite's online backup: a consistent copy of a database
// that is in use, the checks that a file is a sound database of ours, and replacing the content of
// the open database in one transaction.
//
// Failures are of the kind: Busy (another connection kept the file locked longer than the wait
// allowed), Damaged (the source is damaged or not a database), Refused (an SQLite file that is not
// one of our databases, or from a newer program; or stopped by the caller), NotFound (no such file),
// Io (a file cannot be opened, read or written).
namespace snapshot {

struct TableRows {
    QString table;
    qint64 rows = 0;
    bool operator==(const TableRows& o) const { return table == o.table && rows == o.rows; }
};
using TableCounts = QVector<TableRows>;

// Told the pages done and the pages in all between steps (both 0 while waiting for a lock);
// returning false stops the work, which then fails as Refused.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes a consistent copy of the database file `sourcePath` into `targetPath` (an empty or new
// file), all of it read in one read transaction. A writer holding the file is waited for at most
// `busyTimeoutMs`; then the copy gives up as Busy. `counts` receives the row count of every
// table, read in the same transaction as the copy.
Status copy(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs, TableCounts* counts,
            const Progress& progress = {});

struct Inspection {
    int schemaVersion = 0;
    TableCounts counts;
};

// Opens `path` read-only and checks that it is a sound database of ours: our application id, a
// schema version this program knows (not newer than its own), PRAGMA integrity_check, and every
// table of that version with its columns. Never writes the file. `progress`, asked now and then
// with (0, 0), stops the check when it returns false. Messages name the file `shownAs` when given
// (the file `path` was copied from).
Result<Inspection> inspect(const QString& path, const Progress& progress = {}, const QString& shownAs = {});

// Puts the database file `path`, which no one else has open, in the program's journal mode (a
// rollback journal, deleted after each transaction), whatever mode it was written in.
Status useRollbackJournal(const QString& path);

// Replaces the whole content of the open database `live` by that of the file `sourcePath`, in one
// write transaction of `live`: a crash or a stop midway leaves the old content whole. Locks held by
// other connections are waited for at most `busyTimeoutMs`. Fails while a statement of `live` is
// still reading.
Status replaceContent(const Database& live, const QString& sourcePath, int busyTimeoutMs,
                      const Progress& progress = {});

// The row count of every table of the open database, by table name.
Result<TableCounts> tableCounts(const Database& db);

} // namespace snapshot
