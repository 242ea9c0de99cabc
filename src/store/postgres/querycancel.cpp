/*
 * Wraps libpq's cancel object behind void pointers: cancelHandle makes one from the connection,
 * cancel sends the request, and freeCancelHandle releases it.
 */
#include "store/postgres/querycancel.h"

#include "store/postgres/session.h"

namespace postgresql {

void* cancelHandle(const QSqlDatabase& db) {
    PGconn* connection = handleOf(db);
    return connection ? PQgetCancel(connection) : nullptr;
}

void cancel(void* handle) {
    char reason[256];
    PQcancel(static_cast<PGcancel*>(handle), reason, int(sizeof reason));
}

void freeCancelHandle(void* handle) {
    if (handle)
        PQfreeCancel(static_cast<PGcancel*>(handle));
}

} // namespace postgresql
