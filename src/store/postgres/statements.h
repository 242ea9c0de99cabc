#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

namespace postgresql {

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
