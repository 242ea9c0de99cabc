#include "store/postgres/changes.h"

#include "store/postgres/session.h"

namespace postgresql {
namespace {

const char* const kListen = "LISTEN hemlun_changes";
const char* const kNotify = "NOTIFY hemlun_changes";

bool run(PGconn* connection, const char* command) {
    PGresult* result = PQexec(connection, command);
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok;
}

} // namespace

Status announceChange(Session& session) {
    if (run(session.connection, kNotify))
        return Status::success();
    return lostConnection(session);
}

bool listen(Session& session) {
    session.listening = run(session.connection, kListen);
    return session.listening;
}

Result<qint64> changeMark(const QSqlDatabase& db) {
    Session& session = sessionOf(db);
    if (!session.connection)
        return Status::failure(QStringLiteral("数据库未打开"));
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
    return session.changesElsewhere;
}

} // namespace postgresql
