#include "store/postgres/session.h"

#include "store/postgres/answer.h"
#include "store/postgres/serverengine.h"
#include "store/postgres/changes.h"
#include "store/postgres/statements.h"

#include <QSqlDriver>
#include <QVariant>
#include <chrono>
#include <thread>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace postgresql {
namespace {

// Between two attempts to reach the server again.
constexpr qint64 kAttemptPauseMs = 1000;
// A pulse a second; one unanswered for three seconds makes the server silent, so the window says so
// within five.
constexpr qint64 kPulseEveryMs = 1000;
constexpr qint64 kSilentAfterMs = 3000;
// After a reconnect that waited in vain, statements fail at once for this long instead of making
// the operator wait again for each of them.
constexpr qint64 kQuietAfterFailureMs = 3000;

qint64 now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits at most `ms` for the socket to be ready for what the connection's poll asked for.
bool waitForSocket(PGconn* connection, PostgresPollingStatusType wanted, qint64 ms) {
#ifdef _WIN32
    WSAPOLLFD fd{SOCKET(PQsocket(connection)),
                 SHORT(wanted == PGRES_POLLING_READING ? POLLRDNORM : POLLWRNORM), 0};
    return WSAPoll(&fd, 1, int(ms)) > 0;
#else
    pollfd fd{PQsocket(connection), short(wanted == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    return ::poll(&fd, 1, int(ms)) > 0;
#endif
}

// The server forgot everything of the old connection: statements are prepared anew, listening
// starts again, and whatever the others changed meanwhile counts as a change.
void renew(Session& session) {
    session.statements.clear();
    session.pulsePending = false;
    session.inTransaction = false;
    session.wrote = false;
    PQsetClientEncoding(session.connection, "UTF8");
    if (session.listening)
        listen(session);
    if (!session.account.isEmpty())
        applyAccount(session);
    ++session.changesElsewhere;
}

// Reads whatever answers the server has sent to the pulse.
void drainPulse(Session& session) {
    while (PGresult* result = PQgetResult(session.connection))
        PQclear(result);
    session.pulsePending = false;
}

} // namespace

bool applyAccount(Session& session) {
    const QByteArray account = session.account.toUtf8();
    const char* values[] = {account.constData()};
    PGresult* result = PQexecParams(session.connection, "SELECT set_config('hemlun.account', $1, false)", 1,
                                    nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    return ok;
}

Status pulse(Session& session) {
    if (session.pulsePending) {
        if (!PQisBusy(session.connection)) {
            drainPulse(session);
            return Status::success();
        }
        if (now() - session.pulseSentAt >= kSilentAfterMs)
            return Status::failure(ErrorKind::Busy, QStringLiteral("数据库服务器没有响应"));
        return Status::success();
    }
    if (PQtransactionStatus(session.connection) != PQTRANS_IDLE ||
        now() - session.pulseSentAt < kPulseEveryMs)
        return Status::success();
    if (!PQsendQuery(session.connection, ""))
        return lostConnection(session);
    session.pulsePending = true;
    session.pulseSentAt = now();
    return Status::success();
}

qint64 steadyMs() {
    return now();
}

Result<qint64> markWhileWaiting(const Session& session) {
    if (now() - session.waitingSince >= kSilentAfterMs)
        return Status::failure(ErrorKind::Busy, QStringLiteral("数据库服务器没有响应"));
    return session.changesElsewhere;
}

Status finishPulse(Session& session) {
    if (!session.pulsePending)
        return Status::success();
    const Answer answer = awaitAnswer(session);
    PQclear(answer.result);
    session.pulsePending = false;
    return answer.gaveUp ? gaveUpWaiting() : Status::success();
}

Session* sessionOf(const QSqlDatabase& db) {
    ServerEngine* engine = ServerEngine::of(db);
    return engine ? &engine->session() : nullptr;
}

PGconn* handleOf(const QSqlDatabase& db) {
    return db.driver() ? handleOf(db.driver()) : nullptr;
}

PGconn* handleOf(QSqlDriver* driver) {
    const QVariant v = driver->handle();
    // Qt registers the handle under libpq's struct name.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

void noteTransactionState(Session& session) {
    switch (PQtransactionStatus(session.connection)) {
    case PQTRANS_IDLE:
        session.inTransaction = false;
        session.wrote = false;
        break;
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR:
        session.inTransaction = true;
        break;
    case PQTRANS_ACTIVE:
    case PQTRANS_UNKNOWN:
        break; // the server was not heard: what was known stays
    }
}

bool isLost(const Session& session) {
    return PQstatus(session.connection) == CONNECTION_BAD;
}

bool reconnect(Session& session, int waitMs) {
    if (waitMs > 0 && now() < session.quietUntil)
        waitMs = 0;
    const qint64 deadline = now() + waitMs;
    for (;;) {
        if (!session.reconnecting) {
            const qint64 start = qMax(now(), session.nextReconnectAt);
            if (start > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(start - now()));
            session.nextReconnectAt = start + kAttemptPauseMs;
            if (!PQresetStart(session.connection))
                continue;
            session.reconnecting = true;
            session.polling = PGRES_POLLING_WRITING;
        }
        if (!waitForSocket(session.connection, session.polling, qMax<qint64>(0, deadline - now()))) {
            if (now() >= deadline)
                break;
            continue;
        }
        session.polling = PQresetPoll(session.connection);
        if (session.polling == PGRES_POLLING_OK) {
            session.reconnecting = false;
            renew(session);
            return true;
        }
        if (session.polling == PGRES_POLLING_FAILED)
            session.reconnecting = false;
    }
    if (waitMs > 0)
        session.quietUntil = now() + kQuietAfterFailureMs;
    return false;
}

Status lostConnection(const Session& session) {
    const QString reason = QString::fromUtf8(PQerrorMessage(session.connection)).trimmed();
    return Status::failure(ErrorKind::Io, reason.isEmpty() ? kConnectionLost
                                                           : kConnectionLost + QStringLiteral("：") + reason);
}

} // namespace postgresql
