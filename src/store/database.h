#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// The invoice database, an SQLite file kept under the historical name DataBase.mdb. Opening a file
// that does not exist creates and seeds it (built beside it and moved into place when complete); an
// older file of ours is migrated forward. Anything else is refused and left untouched, with a
// message that tells which case it is: not one of our databases, damaged (an empty file included),
// in use by another program, made by a newer release, or ours but incomplete (a schema version we
// never wrote, or a table or column of its version missing).
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static Result<std::shared_ptr<Database>> open(const QString& path);

    QSqlDatabase connection() const;
    const QString& path() const { return m_path; }

private:
    Database(QString path, QString connectionName);

    QString m_path;
    QString m_connectionName;
};
