/*
 * Finds out which server session is blocking the caller's connection, and turns the answer into
 * text for the operator. lookForLockHolder reads the connection's parameters and backend pid on
 * the caller's thread. It then starts a detached thread that opens a second connection, asks
 * pg_stat_activity, and writes the answer into the shared Found under its mutex. windowText and
 * commandText read the same Found under the same mutex, so they can be called at any time while
 * the answer is still pending.
 */
#include "store/postgres/lockholder.h"

#include "store/connection.h"

#include <QByteArray>
#include <QVector>
#include <mutex>
#include <thread>

namespace postgresql {

// Shared between the lookup and the detached thread; each read and write of the fields below holds
// guard. known turns true only after a holder row was read.
struct LockHolderLookup::Found {
    std::mutex guard;
    bool known = false;
    QString application; // the first holder's application_name
    QString address;     // its client address; empty for a local socket
    int pid = 0;
};

namespace {

// The connection's own parameters (password included, never shown), for a second connection to the
// same database that gives up quickly on a server that does not answer.
struct Parameters {
    QVector<QByteArray> keywords;
    QVector<QByteArray> values;
};

Parameters parametersOf(PGconn* connection) {
    Parameters p;
    PQconninfoOption* options = PQconninfo(connection);
    // Options without a value are skipped. The caller's connect_timeout and options are dropped,
    // and a three-second connect_timeout is appended after the loop.
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (!o->val || qstrcmp(o->keyword, "connect_timeout") == 0 || qstrcmp(o->keyword, "options") == 0)
            continue;
        p.keywords << QByteArray(o->keyword);
        p.values << QByteArray(o->val);
    }
    PQconninfoFree(options);
    p.keywords << QByteArray("connect_timeout");
    p.values << QByteArray("3");
    return p;
}

void ask(const Parameters& p, int waitingPid, LockHolderLookup::Found& found) {
    // These point into p's byte arrays, which outlive this call; both arrays end in nullptr as
    // PQconnectdbParams expects.
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (int i = 0; i < p.keywords.size(); ++i) {
        keywords.push_back(p.keywords[i].constData());
        values.push_back(p.values[i].constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* side = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (PQstatus(side) == CONNECTION_OK) {
        const QByteArray pid = QByteArray::number(waitingPid);
        const char* parameter[] = {pid.constData()};
        // Our import or restore first: it is what the operator can wait for by name.
        PGresult* r = PQexecParams(side,
                                   "SELECT application_name, coalesce(host(client_addr), ''), pid "
                                   "FROM pg_stat_activity WHERE pid = ANY(pg_blocking_pids($1::int)) "
                                   "ORDER BY application_name IN ('hemlun-import', 'hemlun-restore') DESC, pid "
                                   "LIMIT 1",
                                   1, nullptr, parameter, nullptr, nullptr, 0);
        // Only exactly one row fills found; with no blocking session or a failed query, it stays
        // unknown.
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
            const std::lock_guard<std::mutex> lock(found.guard);
            found.application = QString::fromUtf8(PQgetvalue(r, 0, 0));
            found.address = QString::fromUtf8(PQgetvalue(r, 0, 1));
            found.pid = QByteArray(PQgetvalue(r, 0, 2)).toInt();
            found.known = true;
        }
        PQclear(r);
    }
    // Called whether or not the connection succeeded, since PQconnectdbParams returns a PGconn
    // that must be freed either way.
    PQfinish(side);
}

} // namespace

LockHolderLookup lookForLockHolder(PGconn* connection) {
    LockHolderLookup lookup;
    lookup.found = std::make_shared<LockHolderLookup::Found>();
    // The thread holds its own copy of the shared_ptr, so Found stays alive even if the caller
    // drops the lookup before the answer arrives.
    std::thread([parameters = parametersOf(connection), pid = PQbackendPID(connection), found = lookup.found] {
        ask(parameters, pid, *found);
    }).detach();
    return lookup;
}

QString LockHolderLookup::windowText() const {
    const std::lock_guard<std::mutex> lock(found->guard);
    if (found->application == ConnectionDescription::importApplication())
        return QStringLiteral("另一工作站正在导入数据，请稍候或取消");
    if (found->application == ConnectionDescription::restoreApplication())
        return QStringLiteral("另一工作站正在恢复数据，请稍候或取消");
    return QString();
}

QString LockHolderLookup::commandText() const {
    const std::lock_guard<std::mutex> lock(found->guard);
    if (!found->known)
        return QString();
    if (found->application == ConnectionDescription::importApplication())
        return QStringLiteral("另一工作站正在导入数据（hemlun import，服务器进程号 %1）").arg(found->pid);
    if (found->application == ConnectionDescription::restoreApplication())
        return QStringLiteral("另一工作站正在恢复数据（hemlun restore，服务器进程号 %1）").arg(found->pid);
    // For example, an unnamed session on a local socket with pid 4242 reads 连接“未命名”（来自 本机，服务器进程号
    // 4242）占用着所需的数据.
    const QString name = found->application.isEmpty() ? QStringLiteral("未命名") : found->application;
    const QString from = found->address.isEmpty() ? QStringLiteral("本机") : found->address;
    return QStringLiteral("连接“%1”（来自 %2，服务器进程号 %3）占用着所需的数据").arg(name, from).arg(found->pid);
}

} // namespace postgresql
