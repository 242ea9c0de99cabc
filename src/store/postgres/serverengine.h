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
    ServerEngine(QSqlDriver* driver, PGconn* connection);

    // The engine of `db`, or null when `db` is not an open server connection.
    static ServerEngine* of(const QSqlDatabase& db);
    Session& session() { return m_session; }

    Result<EngineStatement*> take(const QString& text) override;
    void giveBack(EngineStatement* statement) override;
    void closing() override;
    std::unique_ptr<StatementStop> stopper() override;
    const SqlDialect& dialect() const override;

private:
    Session m_session;
};

} // namespace postgresql
