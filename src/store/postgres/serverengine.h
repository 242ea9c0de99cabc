#pragma once

#include "store/engine.h"
#include "store/postgres/session.h"

namespace postgresql {

// The engine of a connection to a database server: statements run straight on libpq through the Qt
// driver's handle, each statement text prepared once per connection (its `?` marks numbered as
// the server wants) and its result read whole. Its session is what the server keeps per
// connection.
class ServerEngine final : public Engine {
    Q_OBJECT
public:
    ServerEngine(QSqlDriver* driver, const QString& connectionName, PGconn* connection);

    // The engine of `db`, or null when `db` is not an open server connection.
    static ServerEngine* of(const QSqlDatabase& db);
    Session& session() { return m_session; }

    Result<EngineStatement*> take(const QString& text) override;
    void giveBack(EngineStatement* statement) override;
    void closing() override;
    std::unique_ptr<StatementStop> stopper() override;
    const SqlDialect& dialect() const override;

    Result<int> schemaVersion() override;
    Result<qint64> changeMark() override;
    ChangeWatching changeWatching() const override;
    bool inClearOverNetwork(const ConnectionDescription& where) const override;

    Status setAccount(const QString& account) override;
    Status beginLogBatch(const QString& action, const QString& object) override;
    void endLogBatch() override;
    Result<bool> claimBackupStation(const QString& station, bool chosen) override;
    Status noteBackup(const QString& station) override;
    std::unique_ptr<RoleKeeper> accountRoles() override;
    bool receivesCopies() const override;
    Result<databasecopy::Copied> receiveCopy(const Database& source, const Database& target,
                                             const databasecopy::Progress& progress, const QString& origin) override;
    Status dropSchema() override;

    Result<qint64> contentBytes(const Database& db) override;
    Status writeSnapshot(const Database& live, const QString& file, int busyTimeoutMs,
                         snapshot::TableCounts* counts, const snapshot::Progress& progress) override;
    Status replaceContent(const Database& live, const QString& file, const SourceOpener& open,
                          int busyTimeoutMs, const snapshot::Progress& progress) override;
    Status settleReplacedContent(const Database& live, int copyVersion,
                                 const snapshot::TableCounts& copyCounts) override;

    std::unique_ptr<ImportWriter> importWriter() override;

private:
    Session m_session;
};

} // namespace postgresql
