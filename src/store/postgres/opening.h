#pragma once

#include "base/result.h"
#include "store/connection.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

namespace postgresql {

struct Opened {
    int version = 0;      // of our schema in the database
    bool created = false; // the schema was made just now, in an empty database
    // The triggers, views and rules the program did not make, when the opening learnt them already.
    std::optional<QVector<schema::ForeignObject>> foreign;
};

// Connects to the database `description` names as the Qt SQL connection `connectionName` and
// checks that it holds our schema; an empty database gets it when `create` is set. A database of
// another program, or ours from a newer release, is refused untouched. A failed open leaves the
// connection for the caller to remove.
Result<Opened> open(const ConnectionDescription& description, const QString& connectionName, bool create);

// Whether a failed open failed only for want of a password (none given, none in libpq's password
// file): the caller may ask the operator for one and try again.
bool wantsPassword(const Status& failure);
// Whether the connection is encrypted by TLS.
bool usesTls(QSqlDatabase db);

// Whether a failed open was the server refusing the user name or the password.
bool passwordRefused(const Status& failure);

} // namespace postgresql
