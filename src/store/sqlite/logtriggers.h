#pragma once

#include "base/result.h"

struct sqlite3;

namespace sqlite {

// The triggers that write the log of who did what (操作日志) for each change of an invoice, of its
// goods lines, of a void mark and of an account (用户表), in the transaction of the change. They are
// the connection's own (TEMP): the file carries no trigger, so it opens in any tool and in older
// releases. Every connection makes them anew just before its first statement that writes (see
// EmbeddedEngine::take), so a connection that only reads never spends the time; made inside a
// transaction, they go if it is rolled back, and are made again.
Status createLogTriggers(sqlite3* handle);

// Whether the connection holds them.
Result<bool> logTriggersMade(sqlite3* handle);

} // namespace sqlite
