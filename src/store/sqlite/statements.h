#pragma once

#include "base/result.h"
#include "store/engine.h"

#include <QString>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

// The kind of failure an SQLite result code (primary or extended) stands for.
ErrorKind errorKind(int code);

// The embedded engine's handle behind `db`; null for another driver or a closed connection.
sqlite3* handleOf(const QSqlDatabase& db);
sqlite3* handleOf(QSqlDriver* driver);

// Finalizes the prepared statements of `db`'s connection: it is about to close.
void forgetStatements(const QSqlDatabase& db);

// The failure the connection's last result code reports, in the operator's words where the disk or
// the file's permissions are at fault.
Status failure(sqlite3* handle);

// The engine of an embedded file: statements stepped straight on the connection's handle, kept
// prepared per statement text for their next run.
class EmbeddedEngine final : public Engine {
    Q_OBJECT
public:
    EmbeddedEngine(QSqlDriver* driver, sqlite3* handle);
    ~EmbeddedEngine() override;

    // The engine of `db`, or null when `db` is not an open embedded connection.
    static EmbeddedEngine* of(const QSqlDatabase& db);
    sqlite3* handle() const { return m_handle; }

    Result<EngineStatement*> take(const QString& text) override;
    void giveBack(EngineStatement* statement) override;
    void closing() override;
    std::unique_ptr<StatementStop> stopper() override;
    const SqlDialect& dialect() const override;

private:
    sqlite3* m_handle;
    // Statement text → statements prepared for it and not in use.
    std::unordered_map<QString, std::vector<EngineStatement*>> m_idle;
};

} // namespace sqlite
