#pragma once

#include <QString>

// Where the invoice database is and which engine keeps it. The data folder's DataBase.mdb, an
// SQLite file, is the embedded default.
struct ConnectionDescription {
    enum class Backend { Sqlite };

    Backend backend = Backend::Sqlite;
    QString file; // SQLite: the database file

    static ConnectionDescription sqliteFile(QString file) { return {Backend::Sqlite, std::move(file)}; }
};
