#include "store/engine.h"

#include <QSqlDriver>

Engine::Engine(QSqlDriver* driver) : QObject(driver) {}

Engine* Engine::of(const QSqlDatabase& db) {
    QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    if (auto* engine = driver->findChild<Engine*>(QString(), Qt::FindDirectChildrenOnly))
        return engine;
    if (Engine* embedded = engines::attachEmbedded(driver))
        return embedded;
    return engines::attachServer(driver);
}
