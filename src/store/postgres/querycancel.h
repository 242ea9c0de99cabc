#pragma once

#include <QSqlDatabase>

namespace postgresql {

// What asks the server to cancel the statement running on `db`, usable from another thread; null
// for another engine. It goes to the server on a connection of its own, so it works while `db`
// waits for its answer.
void* cancelHandle(const QSqlDatabase& db);
void cancel(void* handle);
void freeCancelHandle(void* handle);

} // namespace postgresql
