/*
 * Keeps each engine as a child of its connection's Qt driver, so it goes with the connection.
 */
#include "store/engine.h"

#include <QSqlDriver>

Engine::Engine(QSqlDriver* driver, QString connectionName)
    : QObject(driver), m_connectionName(std::move(connectionName)) {}

QSqlDatabase Engine::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

Engine* Engine::of(const QSqlDatabase& db) {
    QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    // An engine already attached is reused; otherwise the embedded engine tries first, and the
    // server's attach gives null for a driver that is not its own either.
    if (auto* engine = driver->findChild<Engine*>(QString(), Qt::FindDirectChildrenOnly))
        return engine;
    if (Engine* embedded = engines::attachEmbedded(driver, db.connectionName()))
        return embedded;
    return engines::attachServer(driver, db.connectionName());
}
