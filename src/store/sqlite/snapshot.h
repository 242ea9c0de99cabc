#pragma once

#include "store/database.h"

#include <QString>
#include <QVector>
#include <functional>

// Whole-file work on a database through SQLite's online backup: a consistent copy of a database
// that is in use, the checks that a file is a sound database of ours, and replacing the content of
// the open database in one transaction.
namespace snapshot {

struct TableRows {
    QString table;
    qint64 rows = 0;
    bool operator==(const TableRows& o) const { return table == o.table && rows == o.rows; }
};
using TableCounts = QVector<TableRows>;

// Why a step failed, so that callers can word the message and choose an exit status.
enum class Problem {
    None,
    Busy,             // another connection kept the file locked longer than the wait allowed
    Unreadable,       // the source cannot be opened or read, or is damaged
    NotOurs,          // an SQLite file that is not one of our databases, or from a newer program
    TargetUnwritable, // the target cannot be created or written
    Cancelled,        // the progress callback asked to stop
};

struct Outcome {
    Problem problem = Problem::None;
    QString error; // for the operator, in Chinese
    bool ok() const { return problem == Problem::None; }
    static Outcome failure(Problem p, QString text) { return Outcome{p, std::move(text)}; }
};

// Told the pages done and the pages in all between steps; returning false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes a consistent copy of the database file `sourcePath` into `targetPath` (an empty or new
// file), all of it read in one read transaction. A writer holding the file is waited for at most
// `busyTimeoutMs`; then the copy gives up with Problem::Busy. `counts` receives the row count of
// every table, read in the same transaction as the copy.
Outcome copy(const QString& sourcePath, const QString& targetPath, int busyTimeoutMs, TableCounts* counts,
             const Progress& progress = {});

struct Inspection {
    int schemaVersion = 0;
    TableCounts counts;
};

// Opens `path` read-only and checks that it is a sound database of ours: our application id, a
// schema version this program knows (not newer than its own), PRAGMA integrity_check, and every
// table of that version with its columns. Never writes the file.
Outcome inspect(const QString& path, Inspection* result);

// Replaces the whole content of the open database `live` by that of the file `sourcePath`, in one
// write transaction of `live`: a crash midway leaves the old content whole. Locks held by other
// connections are waited for at most `busyTimeoutMs`. Fails while a statement of `live` is still
// reading.
Outcome replaceContent(const Database& live, const QString& sourcePath, int busyTimeoutMs);

// The row count of every table of the open database, by table name.
Result<TableCounts> tableCounts(const Database& db);

} // namespace snapshot
