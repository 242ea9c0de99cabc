#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <libpq-fe.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace postgresql {

// A statement prepared on one connection.
struct Prepared {
    QByteArray name;
    // Per parameter: the server reads it as a number, so blank text stands for no value (an
    // embedded file keeps such text as it is; a number column on the server cannot).
    std::vector<bool> numeric;
};

// What the engine keeps for one connection beside libpq's handle. A connection is used on one
// thread only, so a session is touched by that thread alone.
struct Session {
    PGconn* connection = nullptr;
    std::unordered_map<QString, Prepared> statements; // statement text → its prepared statement
    // Statements run once without being prepared: preparing costs two round trips of its own, which
    // pay only from a statement's second run on.
    std::unordered_set<QString> ranOnce;
    int named = 0;
    // The connection listens for other connections' changes (see changes.h).
    bool listening = false;
    // Changes other connections committed, as far as this one has heard; a reconnect counts as
    // one, since what happened while it was away is unknown.
    qint64 changesElsewhere = 0;
    // The open transaction has written: the others hear of it when it commits.
    bool wrote = false;
    // A transaction was open when the server was last heard from: a lost connection took it
    // along, and no statement of it may run on a new connection.
    bool inTransaction = false;
    // A reconnect started without waiting, driven on by the next look or statement.
    bool reconnecting = false;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING; // what the reconnect waits for
    qint64 nextReconnectAt = 0;                                // steady clock, ms: no new attempt before
    qint64 quietUntil = 0; // steady clock, ms: a reconnect waited in vain; do not wait again yet
    // A pulse (an empty statement) sent without waiting, to hear whether the server still answers:
    // a stopped server keeps the connection open and would never be noticed otherwise.
    bool pulsePending = false;
    // The window waits for the answer to a statement: nothing else may use the connection meanwhile.
    bool waiting = false;
    qint64 waitingSince = 0; // steady clock, ms
    qint64 pulseSentAt = 0;  // steady clock, ms
    // The account the log names for this connection's changes where the login is no account
    // (hemlun.account); set again on a new connection.
    QString account;
};

// Sets the session's account on the server (see Session::account). False when the server refused.
bool applyAccount(Session& session);

// The session of `db`'s connection, kept by its engine; null when `db` is not an open server
// connection.
Session* sessionOf(const QSqlDatabase& db);

// libpq's connection behind the Qt driver of `db`; null for another driver.
PGconn* handleOf(const QSqlDatabase& db);
PGconn* handleOf(QSqlDriver* driver);

// Notes whether a transaction is open, as far as the server's last answer tells.
void noteTransactionState(Session& session);

// Whether the connection to the server is gone.
bool isLost(const Session& session);

// Brings a lost connection back: a few attempts, none after `waitMs` milliseconds from now (0:
// one step of an attempt without waiting, for a caller that looks again later). Renews what the
// server keeps per connection: the prepared statements are made anew, the listening is renewed.
// False while still lost.
bool reconnect(Session& session, int waitMs);

// What the operator reads when the connection is gone and could not be brought back.
Status lostConnection(const Session& session);

// Sends a pulse when none is under way and the last was answered long enough ago, never waiting;
// reads its answer when it has come. Busy ("数据库服务器没有响应") while one goes unanswered for
// seconds. Only between transactions; the caller looks again later.
Status pulse(Session& session);

// Milliseconds on the steady clock, as the session's times are kept.
qint64 steadyMs();

// What the window's watch is told while the window waits for an answer on the connection: nothing
// new for a moment, then that the server does not answer.
Result<qint64> markWhileWaiting(const Session& session);

// Waits for the answer to a pulse under way, before a statement is sent on the connection (as
// long as a statement's answer is waited for: a failure when the operator gave up).
Status finishPulse(Session& session);

} // namespace postgresql
