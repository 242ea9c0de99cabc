#pragma once

#include "base/result.h"
#include "store/sqlquery.h"

#include <QString>

// Statements on a PostgreSQL connection, run straight on libpq through the Qt driver's handle: each
// statement text is prepared once per connection (its `?` marks numbered as the server wants) and
// its result read whole.
struct ServerStatements {
    static Status exec(sql::Query& q, const QString& statement, const QVariantList& values);
    static sql::Step next(sql::Query& q);
    static QVariant value(const sql::Query& q, int column);
    static RawValue raw(const sql::Query& q, int column);
    static QVariant lastInsertId(const sql::Query& q);
    static void release(sql::Query& q);
};

namespace postgresql {

// Whether `db` runs on a PostgreSQL server (the Qt driver's handle is libpq's connection).
bool isServerConnection(const QSqlDatabase& db);

// Forgets the prepared statements of a connection; closing the connection calls this first.
void dropPool(const QString& connectionName);

// The kind of failure an SQLSTATE stands for.
ErrorKind errorKind(const QByteArray& sqlstate);

// What the operator reads when the server went away: these words, then the server's own text.
extern const QString kConnectionLost;

// Sends `rows` (COPY's text format: tab between values, a line feed after each row, \N for no
// value) into `table`'s `columns` with COPY … FROM STDIN, inside the open transaction: two round
// trips for any number of rows. With a `savepoint` name, a savepoint of that name is set first, in the
// same round trip. Fails with the server's kind and reason, the rows then not written.
Status copyIn(const QSqlDatabase& db, const QString& table, const QString& columns, QByteArrayView rows,
              const QString& savepoint = QString());

// `statement` with each `?` outside quotes and identifiers numbered $1, $2, … in order.
QByteArray numberedPlaceholders(const QString& statement);

} // namespace postgresql
