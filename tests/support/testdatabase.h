#pragma once

#include "store/connection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

// Where a store test keeps a database of its own. By default a new file `name` in `dir`, on the
// embedded engine. When HEMLUN_TEST_PG names the state file of a running test cluster (see
// scripts/pgcluster.sh), a new database on that server instead: the same tests then run on both.

// Whether the tests run on the test cluster.
inline bool testOnServer() {
    return !qEnvironmentVariableIsEmpty("HEMLUN_TEST_PG");
}

namespace testserver {

// The cluster's address from its state file: PGHOST, PGPORT, PGUSER lines.
inline ConnectionDescription cluster() {
    ConnectionDescription d;
    d.backend = ConnectionDescription::Backend::Postgresql;
    QFile state(qEnvironmentVariable("HEMLUN_TEST_PG"));
    if (!state.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("test cluster state %s unreadable", qPrintable(state.fileName()));
    QTextStream in(&state);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("PGHOST=")))
            d.host = value;
        else if (line.startsWith(QLatin1String("PGPORT=")))
            d.port = value.toInt();
        else if (line.startsWith(QLatin1String("PGUSER=")))
            d.user = value;
    }
    return d;
}

// A plain Qt connection to `d` named `connectionName`, beside the store's own.
inline QSqlDatabase connect(const ConnectionDescription& d, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(d.host);
    db.setPort(d.port);
    db.setDatabaseName(d.name);
    db.setUserName(d.user);
    if (!db.open())
        qFatal("test cluster: %s", qPrintable(db.lastError().text()));
    return db;
}

// A new, empty database on the cluster, named after this process so parallel tests never meet.
inline ConnectionDescription freshDatabase() {
    static QAtomicInt counter;
    ConnectionDescription d = cluster();
    d.name = QStringLiteral("postgres");
    const QString made =
        QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    const QString connectionName = QStringLiteral("test-cluster-admin");
    {
        QSqlDatabase admin = connect(d, connectionName);
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(made)))
            qFatal("test cluster: %s", qPrintable(q.lastError().text()));
        admin.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    d.name = made;
    return d;
}

} // namespace testserver

inline ConnectionDescription testDatabase(const QTemporaryDir& dir, const QString& name) {
    if (testOnServer())
        return testserver::freshDatabase();
    return ConnectionDescription::sqliteFile(dir.filePath(name));
}

// A second connection to the database `d`, as another workstation or program would hold it. On the
// embedded engine it waits for no lock: a statement that meets one fails at once.
inline QSqlDatabase testSecondConnection(const ConnectionDescription& d, const QString& connectionName) {
    if (d.backend == ConnectionDescription::Backend::Postgresql)
        return testserver::connect(d, connectionName);
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    other.setDatabaseName(d.file);
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    other.open();
    return other;
}

// How many tables of the invoice database `db` holds, leaving out each engine's own.
inline int testTableCount(const QSqlDatabase& db) {
    QSqlQuery q(db);
    const bool server = db.driverName() == QLatin1String("QPSQL");
    q.exec(server ? QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() "
                                   "AND tablename NOT LIKE 'hemlun\\_%'")
                  : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                   "'sqlite_%'"));
    q.next();
    return q.value(0).toInt();
}
