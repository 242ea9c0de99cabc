#pragma once

#include <QSqlDatabase>

namespace sqlite {

// The handle that ends the statement running on `db` from another thread; null for another engine.
void* interruptHandle(const QSqlDatabase& db);
void interrupt(void* handle);

} // namespace sqlite
