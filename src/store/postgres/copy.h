#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QPair>
#include <QVector>

class Database;

namespace tables {
struct Table;
}

namespace postgresql {

// What a copy moved: rows per table, in the order of tables::all().
struct Copied {
    QVector<QPair<QString, qint64>> rows;
};

// Copies every table of `source` (any engine) into `target`, a database on the server that holds
// our schema and nothing else yet (only the default print options and template folder, which the
// source's replace). Keys are kept and the key sequences moved past them. All in one transaction,
// checked before the commit: the same rows per table and the same sum of each money column.
// Refused (nothing written) when the target already holds data or the source repeats an invoice
// number, which the server's unique index cannot take.
Result<Copied> copyInto(const Database& source, const Database& target);

// The same into the server database `target` describes: set up first when empty, and emptied
// again when the copy fails, so a failed copy leaves the database as it found it.
Result<Copied> copyInto(const Database& source, const ConnectionDescription& target);

// Moves the key sequence of `table` in the server database `target` past its largest key, so that
// rows added later never meet a copied key. Nothing for a table without a key.
Status moveKeySequence(const Database& target, const tables::Table& table);

} // namespace postgresql
