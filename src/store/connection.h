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
    QString sslrootcert; // the CA certificate that signed the server's, for sslmode=verify-full
    // Asked for at start when the server wants one and libpq's password file has none. Held in
    // memory for reconnecting only: never written to a settings file, a log or a message.
    QString password;
    // PostgreSQL: how long each statement may wait for a lock and run, in milliseconds (0: no
    // limit). A window's statements are bounded, so that it is never held by another workstation's
    // long work; the commands' work is long by nature.
    int lockLimitMs = 0;
    int statementLimitMs = 0;
    // PostgreSQL: the name the connection shows to the server and the other workstations (an
    // import names itself, so that a window it keeps waiting can say so); empty: "hemlun".
    QString application;

    // The names the long work of a workstation shows to the server: a window it keeps waiting
    // says what it waits for.
    static QString importApplication() { return QStringLiteral("hemlun-import"); }
    static QString restoreApplication() { return QStringLiteral("hemlun-restore"); }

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
        return (user.isEmpty() ? QString() : user + QLatin1Char('@')) + server();
    }

    // Whether the server runs on this computer: no host (libpq's local socket), a socket folder,
    // localhost or a loopback address. Anything else is reached over the network.
    bool onThisComputer() const {
        const QString h = host.trimmed().toLower();
        return h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@')) ||
               h == QLatin1String("localhost") || h.startsWith(QLatin1String("127.")) || h == QLatin1String("::1");
    }

    // The server and its database as the windows name them, host:port/name; empty for the file.
    QString server() const {
        if (backend == Backend::Sqlite)
            return QString();
        QString text = host.isEmpty() ? QStringLiteral("localhost") : host;
        if (port > 0)
            text += QLatin1Char(':') + QString::number(port);
        return text + QLatin1Char('/') + name;
    }
};
