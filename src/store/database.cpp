/*
 * Opens the invoice database as a named Qt connection and leaves every engine-specific question to
 * the Engine that the connection's driver carries. open builds the Database under a fresh
 * connection name and lets the chosen engine open the database, creating it if asked. It then
 * looks up the engine on the connection. The destructor undoes this in reverse: it drops the
 * engine's prepared statements, closes the connection and removes its name last.
 */
#include "store/database.h"

#include "store/engine.h"

#include <QAtomicInt>

namespace {

// Each Database gets its own name (hemlun-0, hemlun-1 and so on), so two open databases never
// share a Qt connection; the relaxed atomic add only has to hand out distinct numbers, also across
// threads.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("hemlun-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Database::Database(ConnectionDescription description, QString connectionName)
    : m_description(std::move(description)), m_connectionName(std::move(connectionName)) {}

Database::~Database() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        // Prepared statements hold the connection open: they go first.
        if (Engine* engine = Engine::of(db))
            engine->closing();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

Result<std::shared_ptr<Database>> Database::open(const ConnectionDescription& description,
                                                 Creation creation) {
    return open(description, creation, LockWait{});
}

Result<std::shared_ptr<Database>> Database::open(const ConnectionDescription& description, Creation creation,
                                                 const LockWait& wait, ForeignObjects foreign) {
    // The constructor is private, so the object is made with new here; on any failed return below
    // it is dropped, and its destructor removes the connection name that a failed open leaves
    // behind.
    std::shared_ptr<Database> database(new Database(description, nextConnectionName()));
    engines::OpenRequest request;
    request.connectionName = database->m_connectionName;
    request.create = creation == Creation::IfMissing;
    request.refuseForeign = foreign == ForeignObjects::Refuse;
    request.lockWaitMs = wait.timeoutMs;
    request.stillWanted = wait.stillWanted;
    // The one place that knows which engines there are.
    const auto openWith = description.backend == ConnectionDescription::Backend::Postgresql
                              ? engines::openServer
                              : engines::openEmbedded;
    Result<bool> created = openWith(description, request);
    if (!created)
        return created.status();
    database->m_created = *created;
    // The engine is looked up only after the open, since it hangs on the connection's driver; an
    // open that leaves no engine of ours is reported as a failure.
    database->m_engine = Engine::of(database->connection());
    if (!database->m_engine)
        return Status::failure(QStringLiteral("数据库未打开"));
    return database;
}

bool Database::inClearOverNetwork() const {
    return m_engine->inClearOverNetwork(m_description);
}

bool Database::wantsPassword(const Status& failure) {
    return engines::serverWantsPassword(failure);
}

bool Database::passwordRefused(const Status& failure) {
    return engines::serverRefusedPassword(failure);
}

Result<int> Database::schemaVersion() const {
    return m_engine->schemaVersion();
}

Result<qint64> Database::changeMark() const {
    return m_engine->changeMark();
}

Status Database::setAccount(const QString& account) const {
    return m_engine->setAccount(account);
}
