#pragma once

#include "base/result.h"
#include "store/rawvalue.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class Database;
class ImportWriter;
class QSqlDriver;
class RoleKeeper;
class SqlDialect;
struct ConnectionDescription;

namespace sql {
enum class Step;
}

namespace snapshot {
struct TableRows;
using TableCounts = QVector<TableRows>;
using Progress = std::function<bool(qint64 done, qint64 total)>;
} // namespace snapshot

namespace databasecopy {
struct Copied;
using Progress = std::function<bool(qint64 done, qint64 total)>;
} // namespace databasecopy

// One statement as an engine runs it: bound, run, its rows stepped and read in place. Made by the
// engine of a connection and handed back to it when the query that ran it is done, so the engine
// may keep it prepared for the next run of the same text.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    // Binds `values` positionally and runs the statement; its first row, if any, is then ready for
    // next(). Runs it anew when it ran before.
    virtual Status run(const QVariantList& values) = 0;
    // The same with UTF-8 texts, bound without a conversion per value; they need to live only for
    // the call.
    virtual Status runTexts(const std::vector<std::string_view>& values) = 0;
    // Steps onto the next row; a failed step puts the engine's message in `failure`.
    virtual sql::Step next(Status& failure) = 0;
    virtual QVariant value(int column) const = 0;
    virtual RawValue raw(int column) const = 0;
    // Rows the last run changed.
    virtual int changes() const = 0;
    // The key the last INSERT on the connection gave its row.
    virtual QVariant lastInsertId() const = 0;
};

// Stops, from any thread, the statement running on a connection, as long as the connection stays
// open.
class StatementStop {
public:
    virtual ~StatementStop() = default;
    virtual void stop() = 0;
};

// The storage engine of one connection: everything that differs between the embedded file and a
// database server, so that the rest of the store never asks which one it runs on. Each engine
// lives in its own folder (sqlite/, postgres/). The engine belongs to the connection (a child of
// its Qt driver): it is made with the connection's first use and goes with it, keeping what the
// engine holds per connection (prepared statements, the server's session).
class Engine : public QObject {
    Q_OBJECT
public:
    // The engine of `db`'s connection, made on first use; null when the connection is not open on
    // a driver of ours.
    static Engine* of(const QSqlDatabase& db);
    // The connection the engine belongs to.
    QSqlDatabase connection() const;

    // Statements.

    // A statement of `text`, prepared on the connection (or kept from an earlier run), for one
    // query to run until it gives it back.
    virtual Result<EngineStatement*> take(const QString& text) = 0;
    virtual void giveBack(EngineStatement* statement) = 0;
    // Forgets the prepared statements before the connection closes.
    virtual void closing() = 0;
    // What a stop from another thread needs to end the statement running on the connection now.
    virtual std::unique_ptr<StatementStop> stopper() = 0;
    virtual const SqlDialect& dialect() const = 0;

    // The database as a whole.

    // The schema version stamped in the database.
    virtual Result<int> schemaVersion() = 0;
    // A number that moves when another connection has committed a change since the last call
    // (see ChangeWatch); this connection's own writes leave it as it is.
    virtual Result<qint64> changeMark() = 0;
    struct ChangeWatching {
        int lookEveryMs = 1000;
        // A Busy change mark means the other side keeps the connection but does not answer.
        bool busyIsSilence = false;
    };
    virtual ChangeWatching changeWatching() const = 0;
    // Whether what is sent crosses the network unencrypted, the database being where `where` says.
    virtual bool inClearOverNetwork(const ConnectionDescription& where) const = 0;

    // Several workstations on one database.

    // The account that acts on this connection from now on, as the log of who did what names it
    // (where the server knows its login as an account, that login is named instead).
    virtual Status setAccount(const QString& account) = 0;
    // Inside the open transaction: its changes of invoices and void marks leave one row of `action`
    // (导入 or 修复) on `object` instead of one each; see LogBatch.
    virtual Status beginLogBatch(const QString& action, const QString& object) = 0;
    virtual void endLogBatch() = 0;

    // See BackupStation: whether `station` makes the backup that is due, and that it made one.
    virtual Result<bool> claimBackupStation(const QString& station, bool chosen) = 0;
    virtual Status noteBackup(const QString& station) = 0;
    // The accounts kept as the server's login roles; null where the engine keeps none.
    virtual std::unique_ptr<RoleKeeper> accountRoles() = 0;
    // Whether a data folder's database can be copied into this one (see receiveCopy).
    virtual bool receivesCopies() const = 0;
    // Copies every table of `source` into `target` (on this engine): see databasecopy::copyInto.
    virtual Result<databasecopy::Copied> receiveCopy(const Database& source, const Database& target,
                                                     const databasecopy::Progress& progress,
                                                     const QString& origin) = 0;
    // Takes the schema made by this connection's open away again, the database left empty.
    virtual Status dropSchema() = 0;

    // Backup and restore: the copy a backup keeps is a database file of the embedded engine.

    // About how many bytes a copy of `db` takes.
    virtual Result<qint64> contentBytes(const Database& db) = 0;
    // Writes one consistent copy of `live` into `file` (made empty beforehand) and gives the row
    // count of each table the copy is checked by, read in the same transaction. A writer holding
    // the database is waited for at most `busyTimeoutMs`.
    virtual Status writeSnapshot(const Database& live, const QString& file, int busyTimeoutMs,
                                 snapshot::TableCounts* counts, const snapshot::Progress& progress) = 0;
    // Opens the checked copy a replace reads, at this program's schema version.
    using SourceOpener = std::function<Result<std::shared_ptr<Database>>()>;
    // Replaces the whole content of `live` by that of the checked copy `file`, in one transaction:
    // on failure or a stop nothing has changed. A refusal (Refused) means the replace was stopped,
    // unless the engine says why it refuses.
    virtual Status replaceContent(const Database& live, const QString& file, const SourceOpener& open,
                                  int busyTimeoutMs, const snapshot::Progress& progress) = 0;
    // What follows a replace from a copy at schema version `copyVersion` whose tables held
    // `copyCounts`: bringing it forward, or checking the rows against the copy.
    virtual Status settleReplacedContent(const Database& live, int copyVersion,
                                         const snapshot::TableCounts& copyCounts) = 0;

    // The writer of an import's rows, inside the transaction the caller holds.
    virtual std::unique_ptr<ImportWriter> importWriter() = 0;

protected:
    Engine(QSqlDriver* driver, QString connectionName);

private:
    QString m_connectionName;
};

namespace engines {

// Each engine's own, defined in its folder: an engine made for a connection of its driver, or null
// when the driver is another engine's.
Engine* attachEmbedded(QSqlDriver* driver, const QString& connectionName);
Engine* attachServer(QSqlDriver* driver, const QString& connectionName);
const SqlDialect& embeddedDialect();

// How Database::open asks an engine to open the database it keeps.
struct OpenRequest {
    QString connectionName;
    bool create = true;        // an empty or missing database is set up
    bool refuseForeign = true; // triggers, views and rules the program did not make are refused
    int lockWaitMs = 5000;     // how long a file another program holds locked is waited for
    std::function<bool()> stillWanted;
};
// Opens the database `where` describes as the connection `request.connectionName`; whether the
// open made it. A failed open leaves the connection for the caller to remove.
Result<bool> openEmbedded(const ConnectionDescription& where, const OpenRequest& request);
Result<bool> openServer(const ConnectionDescription& where, const OpenRequest& request);
// Whether an open of a server failed only for want of a password, or because the server refused
// the user name or the password.
bool serverWantsPassword(const Status& failure);
bool serverRefusedPassword(const Status& failure);

} // namespace engines
