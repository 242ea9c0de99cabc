#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// The invoice database, opened from its connection description. For the embedded SQLite file
// (kept under the historical name DataBase.mdb) a file that does not exist is created and seeded
// (built beside it and moved into place when complete); an older file of ours is migrated forward.
// Anything else is refused and left untouched, with a message that tells which case it is: not one
// of our databases, damaged (an empty file included), in use by another program, made by a newer
// release, or ours but incomplete (a schema version we never wrote, or a table or column of its
// version missing).
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static Result<std::shared_ptr<Database>> open(const ConnectionDescription& description);

    QSqlDatabase connection() const;
    const ConnectionDescription& description() const { return m_description; }
    // The database file of the embedded engine.
    const QString& path() const { return m_description.file; }

private:
    Database(ConnectionDescription description, QString connectionName);

    ConnectionDescription m_description;
    QString m_connectionName;
};
