#pragma once

#include "base/result.h"

#include <libpq-fe.h>

namespace postgresql {

struct Session;

// How the wait for an answer ended.
struct Answer {
    PGresult* result = nullptr; // the server's last result; null when none came (the connection broke)
    bool gaveUp = false;        // the operator gave up waiting: the statement was cancelled, or the
                                // connection given up when the server did not even take that
};

// Waits for the answer to what was just sent on the session's connection. After a moment the
// calling thread's wait (see serverwait.h) takes over, so a window keeps painting and offers 取消;
// 取消 asks the server to cancel the statement, and a server that does not answer within a second
// loses the connection (which is made anew later). While the window waits, no other statement may
// use the connection: the session says it is waiting.
Answer awaitAnswer(Session& session);

// What the operator reads when they gave up waiting.
Status gaveUpWaiting();

} // namespace postgresql
