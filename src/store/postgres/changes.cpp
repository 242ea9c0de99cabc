#include "store/postgres/changes.h"

#include "store/postgres/answer.h"
#include "store/postgres/session.h"

namespace postgresql {

const char* const kChangesChannel = "hemlun_changes";

namespace {

const char* const kListen = "LISTEN hemlun_changes";
const char* const kNotify = "NOTIFY hemlun_changes";

bool run(Session& session, const char* command) {
    if (!PQsendQuery(session.connection, command))
        return false;
    PGresult* result = awaitAnswer(session).result;
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok;
}

} // namespace

Status announceChange(Session& session) {
    if (run(session, kNotify))
        return Status::success();
    return lostConnection(session);
}

bool listen(Session& session) {
    session.listening = run(session, kListen);
    return session.listening;
}

Result<qint64> changeMark(const QSqlDatabase& db) {
    Session* found = sessionOf(db);
    if (!found || !found->connection)
        return Status::failure(QStringLiteral("数据库未打开"));
    Session& session = *found;
    if (session.waiting) // the window waits for an answer on this connection: look later
        return markWhileWaiting(session);
    if (isLost(session) || session.reconnecting) {
        if (session.inTransaction || !reconnect(session, 0))
            return lostConnection(session);
    }
    // LISTEN inside an open transaction would take effect only at its end, and a refusal would
    // spoil the transaction: it waits for the next look.
    if (!session.listening && PQtransactionStatus(session.connection) == PQTRANS_IDLE && !listen(session) &&
        isLost(session))
        return lostConnection(session);
    if (!PQconsumeInput(session.connection))
        return lostConnection(session);
    const int self = PQbackendPID(session.connection);
    bool heard = false;
    while (PGnotify* notice = PQnotifies(session.connection)) {
        heard = heard || notice->be_pid != self;
        PQfreemem(notice);
    }
    if (heard)
        ++session.changesElsewhere;
    if (Status s = pulse(session); !s)
        return s;
    return session.changesElsewhere;
}

} // namespace postgresql
