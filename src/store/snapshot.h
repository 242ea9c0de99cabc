#pragma once

#include "base/result.h"

#include <QString>
#include <QVector>
#include <functional>

// A database as one piece: the copy a backup keeps, checked before it is trusted. A backup's
// database is a file of the embedded engine whichever engine keeps the live data, so it restores
// on either.
//
// Failures are of the kind: Busy (another connection kept the database locked longer than the wait
// allowed), Damaged (the source is damaged or not a database), Refused (a file that is not one of
// our databases, or from a newer program; or stopped by the caller), NotFound (no such file), Io (a
// file cannot be opened, read or written).
namespace snapshot {

struct TableRows {
    QString table;
    qint64 rows = 0;
    bool operator==(const TableRows& o) const { return table == o.table && rows == o.rows; }
};
using TableCounts = QVector<TableRows>;

// Told the work done and the work in all between steps (both 0 while waiting for a lock);
// returning false stops the work, which then fails as Refused.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct Inspection {
    int schemaVersion = 0;
    TableCounts counts;
};

// Opens the database file `path` read-only and checks that it is a sound database of ours: our
// application id, a schema version this program knows (not newer than its own), its integrity,
// and every table of that version with its columns. Never writes the file. `progress`, asked now
// and then with (0, 0), stops the check when it returns false. Messages name the file `shownAs`
// when given (the file `path` was copied from).
Result<Inspection> inspect(const QString& path, const Progress& progress = {}, const QString& shownAs = {});

// Puts the database file `path`, which no one else has open, in the program's journal mode (a
// rollback journal, deleted after each transaction), whatever mode it was written in.
Status useRollbackJournal(const QString& path);

} // namespace snapshot
