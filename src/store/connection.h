#pragma once

#include <QString>

// Where the invoice database is and which engine keeps it. The data folder's DataBase.mdb, an
// SQLite file, is the embedded default; several workstations share one PostgreSQL database.
struct ConnectionDescription {
    enum class Backend { Sqlite, Postgresql };

    Backend backend = Backend::Sqlite;
    QString file; // SQLite: the database file

    // PostgreSQL: the server and the database on it. An empty value leaves libpq's own default
    // (its environment variables, then localhost, 5432 and the login name).
    QString host;
    int port = 0;
    QString name;
    QString user;
    QString sslmode;
    // Asked for at start when the server wants one and libpq's password file has none. Held in
    // memory for reconnecting only: never written to a settings file, a log or a message.
    QString password;

    static ConnectionDescription sqliteFile(QString file) {
        ConnectionDescription d;
        d.file = std::move(file);
        return d;
    }

    // How the operator reads where the database is, never with the password: the file, or
    // user@host:port/name.
    QString where() const {
        if (backend == Backend::Sqlite)
            return file;
        QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
        text += host.isEmpty() ? QStringLiteral("localhost") : host;
        if (port > 0)
            text += QLatin1Char(':') + QString::number(port);
        return text + QLatin1Char('/') + name;
    }
};
