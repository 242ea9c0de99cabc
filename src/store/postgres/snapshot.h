#pragma once

#include "base/result.h"
#include "store/postgres/copy.h"

#include <QMap>
#include <QString>
#include <functional>

class Database;

// Whole-database work on the server for backups: a consistent copy of its content as an SQLite
// database file, and replacing its content by that of another database in one transaction.
namespace postgresql {

// Rows per table, by table name.
using RowCounts = QMap<QString, qint64>;

// Writes the content of the server database `server` as it stood at one moment into `file`, a new
// SQLite database of our schema at this program's version (`file` must not exist yet). Everything
// is read in one REPEATABLE READ transaction: a write committed meanwhile is in the copy whole or
// not at all. `counts` receives the rows of each of our tables, read in that same transaction. On
// failure the caller removes what was written.
Status writeSnapshot(const Database& server, const QString& file, RowCounts* counts,
                     const Progress& progress = {});

// About how many bytes the tables and their indexes take on the server: what a copy of them may
// need on disk.
Result<qint64> tableBytes(const Database& server);

// Replaces the whole content of the server database `server` by that of `source` (ours, at this
// program's version, on either engine) in one transaction: keys kept and key sequences moved forward
// past them (a replace that does not commit leaves them ahead of every key), checked before the commit (rows and money sums of every table). Other workstations keep
// reading the former content until the commit; their writes wait for it. A writer already at work
// is waited for at most `busyTimeoutMs`, then the replace gives up as Busy. Refused when `source`
// repeats an invoice number. A stop or a failure leaves the server's data as it was.
Status replaceContent(const Database& server, const Database& source, int busyTimeoutMs,
                      const Progress& progress = {});

} // namespace postgresql
