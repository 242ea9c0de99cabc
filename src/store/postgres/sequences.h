#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace tables {
struct Table;
}

// The key sequences on the server. The server does not undo a sequence's move when the
// transaction that made it rolls back: a restore or copy that set a sequence back to the keys it
// wrote, then did not commit (killed, cancelled, failed), would leave it behind the keys still
// there, and every new row would meet one. So a sequence is only ever moved forward.
namespace postgresql {

// Moves the key sequence of `table` past the largest key the connection sees (its own uncommitted
// rows included), unless it stands there already. Nothing for a table without a key.
Status moveKeySequenceForward(QSqlDatabase db, const tables::Table& table);

// The same for every table at once, in one statement: at each open, so that a database an older
// release left with a sequence behind its keys is whole again before anything is written.
Status catchUpKeySequences(QSqlDatabase db);
// That statement: a row (the value set) per sequence it moved.
QString catchUpStatement();

} // namespace postgresql
