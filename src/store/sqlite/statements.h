#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

// The kind of failure an SQLite result code (primary or extended) stands for.
ErrorKind errorKind(int code);

// The embedded engine's handle behind `db`; null for another driver or a closed connection.
sqlite3* handleOf(const QSqlDatabase& db);
sqlite3* handleOf(QSqlDriver* driver);

// Finalizes the prepared statements of `db`'s connection: it is about to close.
void forgetStatements(const QSqlDatabase& db);

// The failure the connection's last result code reports, in the operator's words where the disk or
// the file's permissions are at fault.
Status failure(sqlite3* handle);

} // namespace sqlite
