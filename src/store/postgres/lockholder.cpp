#include "store/postgres/lockholder.h"

#include "store/connection.h"

#include <QByteArray>
#include <QVector>
#include <atomic>
#include <memory>
#include <thread>

namespace postgresql {
namespace {

enum Holder { Unknown, Import, Restore };

// The connection's own parameters (password included, never shown), for a second connection to the
// same database that gives up quickly on a server that does not answer.
struct Parameters {
    QVector<QByteArray> keywords;
    QVector<QByteArray> values;
};

Parameters parametersOf(PGconn* connection) {
    Parameters p;
    PQconninfoOption* options = PQconninfo(connection);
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

Holder ask(const Parameters& p, int waitingPid) {
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (int i = 0; i < p.keywords.size(); ++i) {
        keywords.push_back(p.keywords[i].constData());
        values.push_back(p.values[i].constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* side = PQconnectdbParams(keywords.data(), values.data(), 0);
    Holder found = Unknown;
    if (PQstatus(side) == CONNECTION_OK) {
        const QByteArray pid = QByteArray::number(waitingPid);
        const char* parameter[] = {pid.constData()};
        PGresult* r = PQexecParams(side,
                                   "SELECT application_name FROM pg_stat_activity "
                                   "WHERE pid = ANY(pg_blocking_pids($1::int))",
                                   1, nullptr, parameter, nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(r); ++row) {
                const QString name = QString::fromUtf8(PQgetvalue(r, row, 0));
                if (name == ConnectionDescription::importApplication())
                    found = Import;
                else if (name == ConnectionDescription::restoreApplication())
                    found = Restore;
            }
        }
        PQclear(r);
    }
    PQfinish(side);
    return found;
}

} // namespace

std::function<QString()> lookForLockHolder(PGconn* connection) {
    auto found = std::make_shared<std::atomic<int>>(Unknown);
    std::thread([parameters = parametersOf(connection), pid = PQbackendPID(connection), found] {
        *found = ask(parameters, pid);
    }).detach();
    return [found]() -> QString {
        switch (found->load()) {
        case Import:
            return QStringLiteral("另一工作站正在导入数据，请稍候或取消");
        case Restore:
            return QStringLiteral("另一工作站正在恢复数据，请稍候或取消");
        default:
            return QString();
        }
    };
}

} // namespace postgresql
