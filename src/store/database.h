#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class Engine;

// The invoice database, opened from its connection description. On a PostgreSQL server an empty
// database gets the schema; one of another program, or ours from a newer release, is refused. For
// the embedded SQLite file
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

    // Whether an open may set up a database that is not there yet (a missing file, an empty
    // database on the server).
    enum class Creation { IfMissing, Never };

    // How an open of the embedded file waits for another program that holds it locked: at most
    // `timeoutMs`, asking `stillWanted` (when set) between short sleeps, so that a worker's open
    // hears 取消. An open no longer wanted fails as Refused.
    struct LockWait {
        int timeoutMs = 5000;
        std::function<bool()> stillWanted;
    };

    // Whether an open refuses a database carrying triggers, views or rules the program did not make
    // (they could change or hide rows behind its back), naming them; only the data check opens such
    // a database, to list them.
    enum class ForeignObjects { Refuse, Allow };

    static Result<std::shared_ptr<Database>> open(const ConnectionDescription& description,
                                                  Creation creation = Creation::IfMissing);
    static Result<std::shared_ptr<Database>> open(const ConnectionDescription& description, Creation creation,
                                                  const LockWait& wait,
                                                  ForeignObjects foreign = ForeignObjects::Refuse);

    QSqlDatabase connection() const;
    // The engine that keeps the database, chosen when it was opened.
    Engine& engine() const { return *m_engine; }
    const ConnectionDescription& description() const { return m_description; }
    // The database file of the embedded engine.
    const QString& path() const { return m_description.file; }
    // Whether an open failed only for want of a password the server asks for (none given, none in
    // libpq's password file): the caller may ask the operator and open again with it.
    static bool wantsPassword(const Status& failure);
    // Whether an open failed because the server refused the user name or the password.
    static bool passwordRefused(const Status& failure);
    // Whether this open made the database.
    bool created() const { return m_created; }
    // Whether what is sent crosses the network unencrypted: a server on another computer, reached
    // without TLS.
    bool inClearOverNetwork() const;
    // The schema version stamped in the database.
    Result<int> schemaVersion() const;
    // The account that acts from now on, as the log of who did what names it.
    Status setAccount(const QString& account) const;
    // A number that moves when another connection has committed a change since the last call
    // (see ChangeWatch); this connection's own writes leave it as it is.
    Result<qint64> changeMark() const;

private:
    Database(ConnectionDescription description, QString connectionName);

    ConnectionDescription m_description;
    QString m_connectionName;
    Engine* m_engine = nullptr; // belongs to the connection
    bool m_created = false;
};
