#include "store/postgres/answer.h"

#include "store/postgres/lockholder.h"
#include "store/postgres/session.h"
#include "store/serverwait.h"

#include <QElapsedTimer>
#include <optional>
#include <thread>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

namespace postgresql {
namespace {

// How long a cancelled statement is given to end before the connection is given up.
constexpr int kCancelGraceMs = 1000;

// Whether the whole answer is in, or the connection broke (which ends the wait as well).
bool answered(PGconn* connection) {
    return !PQconsumeInput(connection) || !PQisBusy(connection);
}

void waitReadable(PGconn* connection, int ms) {
#ifdef _WIN32
    WSAPOLLFD fd{SOCKET(PQsocket(connection)), POLLRDNORM, 0};
    WSAPoll(&fd, 1, ms);
#else
    pollfd fd{PQsocket(connection), POLLIN, 0};
    ::poll(&fd, 1, ms);
#endif
}

// Waits without showing anything, at most `ms` (negative: until answered); whether answered.
bool waitPlainly(PGconn* connection, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!answered(connection)) {
        const qint64 left = ms < 0 ? 1000 : ms - waited.elapsed();
        if (left <= 0)
            return false;
        waitReadable(connection, int(left));
    }
    return true;
}

// The cancel request waits until the server has taken it: a server that answers nothing would
// hold the window, so it is sent beside it.
void cancelAside(PGconn* connection) {
    PGcancel* handle = PQgetCancel(connection);
    if (!handle)
        return;
    std::thread([handle] {
        char reason[256];
        PQcancel(handle, reason, int(sizeof reason));
        PQfreeCancel(handle);
    }).detach();
}

void giveUpConnection(PGconn* connection) {
#ifdef _WIN32
    ::shutdown(SOCKET(PQsocket(connection)), SD_BOTH);
#else
    ::shutdown(PQsocket(connection), SHUT_RDWR);
#endif
}

} // namespace

Status gaveUpWaiting() {
    return Status::failure(
        ErrorKind::Refused,
        QStringLiteral("已取消等待数据库服务器（服务器恢复响应后，已发出的语句仍可能执行）"));
}

Answer awaitAnswer(Session& session) {
    PGconn* connection = session.connection;
    Answer answer;
    std::optional<LockHolderLookup> holder;
    if (!waitPlainly(connection, serverwait::kQuietMs)) {
        holder = lookForLockHolder(connection);
        const serverwait::Handler& wait = serverwait::current();
        if (!wait) {
            waitPlainly(connection, -1);
        } else {
            session.waiting = true;
            session.waitingSince = steadyMs();
            answer.gaveUp = !wait(
                PQsocket(connection), [connection] { return answered(connection); },
                [lookup = *holder] { return lookup.windowText(); });
            session.waiting = false;
            if (answer.gaveUp) {
                cancelAside(connection);
                if (!waitPlainly(connection, kCancelGraceMs)) {
                    giveUpConnection(connection);
                    waitPlainly(connection, -1);
                }
            }
        }
    }
    while (PGresult* result = PQgetResult(connection)) {
        PQclear(answer.result);
        answer.result = result;
        // COPY … FROM STDIN answers that it waits for the rows; nothing more comes until they do.
        if (PQresultStatus(result) == PGRES_COPY_IN)
            break;
    }
    // Said by the command that gave up: what it waited for, as far as it became known meanwhile.
    if (answer.result && qstrcmp(PQresultErrorField(answer.result, PG_DIAG_SQLSTATE), "55P03") == 0)
        serverwait::noteLockTimeout(holder ? holder->commandText() : QString());
    return answer;
}

} // namespace postgresql
