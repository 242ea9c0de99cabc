#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace postgresql {

struct Session;

// Every transaction that writes tells the other connections when it commits: a notification on
// a channel of ours, sent just before its COMMIT (the server delivers it only when the commit
// holds). A connection that listens counts what the others announce; its own are passed over.

// The channel, for a statement that announces its change itself.
extern const char* const kChangesChannel;

// Announces a change of this connection's: at once outside a transaction, else delivered by the
// server when the transaction commits.
Status announceChange(Session& session);

// Starts listening on this connection; false when the server would not.
bool listen(Session& session);

// A number that moves whenever another connection has committed a change since the last call,
// and after the connection was brought back (what happened meanwhile is unknown). The first call
// starts listening. A lost connection is tried again without waiting; until it is back, the
// failure says the connection is gone.
Result<qint64> changeMark(const QSqlDatabase& db);

} // namespace postgresql
