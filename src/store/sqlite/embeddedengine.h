#pragma once

#include "store/engine.h"

#include <unordered_map>
#include <vector>

struct sqlite3;

namespace sqlite {

// The engine of an embedded file: statements stepped straight on the connection's handle, kept
// prepared per statement text for their next run.
class EmbeddedEngine final : public Engine {
    Q_OBJECT
public:
    EmbeddedEngine(QSqlDriver* driver, const QString& connectionName, sqlite3* handle);
    ~EmbeddedEngine() override;

    // The engine of `db`, or null when `db` is not an open embedded connection.
    static EmbeddedEngine* of(const QSqlDatabase& db);
    sqlite3* handle() const { return m_handle; }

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

    // The schema stands as this release writes it: the connection's first write from now on makes
    // the log's triggers. Until then (while the file is made or brought forward) writes are the
    // schema's own and are not logged.
    void logFromNow();

private:
    // Whether the log's triggers stand: made outside a transaction they stay; made inside one, they
    // stay unless it is rolled back.
    enum class Log { Opening, Unmade, MadeInTransaction, Made };
    // Whether a statement that writes may run: the log's triggers are there, made now if need be.
    Status readyToWrite();
    bool logStands();

    sqlite3* m_handle;
    Log m_log = Log::Opening;
    qint64 m_rollbacksAtMaking = 0;
    // Statement text → statements prepared for it and not in use.
    std::unordered_map<QString, std::vector<EngineStatement*>> m_idle;
};

} // namespace sqlite
