// The store's lookups on a PostgreSQL server beside the same statements run bare through libpq,
// and four workstations saving invoices at once. Run when HEMLUN_BENCH_PG holds a libpq connection
// string naming an empty database (or one this benchmark filled before), for example
//   HEMLUN_BENCH_PG="host=127.0.0.1 port=5432 dbname=bench user=postgres" build/bench/bench_store
#include "bench_store_server.h"

#include "benchconninfo.h"
#include "generator.h"

#include "store/database.h"
#include "store/databasecopy.h"
#include "store/invoicestore.h"
#include "store/partystore.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <thread>
#include <vector>

namespace {

double microsPerOp(int repeats, const std::function<void(int)>& op) {
    op(0);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeats; ++i)
        op(i);
    return double(t.nsecsElapsed()) / 1000.0 / repeats;
}

// A bare statement: prepared once, one text parameter or none, every column of every row read
// into a QString, the least any Qt caller does with a row.
class Bare {
public:
    Bare(PGconn* connection, const char* name, const char* sql) : m_connection(connection), m_name(name) {
        PQclear(PQprepare(connection, name, sql, 0, nullptr));
    }
    int run(const QByteArray& parameter = QByteArray()) {
        const char* values[1] = {parameter.constData()};
        PGresult* r =
            PQexecPrepared(m_connection, m_name, parameter.isNull() ? 0 : 1, values, nullptr, nullptr, 0);
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < PQnfields(r); ++c)
                m_sink += QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c)).size();
        }
        PQclear(r);
        return rows;
    }

private:
    PGconn* m_connection;
    const char* m_name;
    qsizetype m_sink = 0;
};

void report(const char* name, double ours, double bare) {
    std::printf("%-28s %10.1f us/op   bare libpq  %10.1f us/op   ratio %5.2f\n", name, ours, bare,
                ours / bare);
}

// Four workstations, each its own connection, save `perStation` invoices at once; every tenth
// number is saved by two workstations at the same moment, so one save in twenty must be refused.
// The numbers carry the run's start, so the bench can run again on the database it filled.
void concurrentSaves(const ConnectionDescription& d, int perStation) {
    constexpr int kStations = 4;
    QAtomicInt stored;
    QAtomicInt refused;
    QAtomicInt failed;
    const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> stations;
    for (int s = 0; s < kStations; ++s) {
        stations.emplace_back([&, s] {
            auto db = Database::open(d);
            if (!db) {
                failed.fetchAndAddRelaxed(perStation);
                return;
            }
            InvoiceStore invoices(**db);
            for (int i = 0; i < perStation; ++i) {
                // Every tenth number is shared by the workstations 0 and 1, and by 2 and 3.
                const int owner = (i % 10 == 0) ? s - s % 2 : s;
                InvoiceHeader h;
                h.number = QStringLiteral("W%1-%2-%3").arg(run).arg(owner).arg(i, 6, 10, QLatin1Char('0'));
                h.date = QStringLiteral("2026-05-09");
                h.totalNet = h.totalTax = h.total = QStringLiteral("0");
                const Result<qint64> r = invoices.insert(h, CipherArea{});
                if (r)
                    stored.fetchAndAddRelaxed(1);
                else if (r.is(ErrorKind::Conflict))
                    refused.fetchAndAddRelaxed(1);
                else
                    failed.fetchAndAddRelaxed(1);
            }
        });
    }
    for (std::thread& station : stations)
        station.join();
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf("%d workstations x %d saves: %.0f invoices/s stored, %d stored, %d refused as taken, %d "
                "failed otherwise\n",
                kStations, perStation, stored.loadRelaxed() / seconds, stored.loadRelaxed(),
                refused.loadRelaxed(), failed.loadRelaxed());
}

// The store's lookups beside the same statements bare. The stores hold the connection, so they
// live only inside this function and the database can be closed after it.
void lookups(const Database& db, PGconn* bare, const QVector<int>& picks) {
    InvoiceStore invoices(db);
    PartyStore buyers(db, PartyStore::Kind::Buyer);
    auto number = [&](int i) { return benchInvoiceNumber(picks[i % picks.size()]); };
    auto key = [&](int i) { return QByteArray::number(picks[i % picks.size()]); };

    Bare latest(bare, "latest", "SELECT * FROM 主信息 ORDER BY 发票号 DESC LIMIT 1");
    report("latest invoice", microsPerOp(2000, [&](int) { invoices.latest(); }),
           microsPerOp(2000, [&](int) { latest.run(); }));
    Bare byNumber(bare, "bynumber", "SELECT * FROM 主信息 WHERE 发票号 = $1 ORDER BY ID LIMIT 1");
    report("invoice by number", microsPerOp(2000, [&](int i) { invoices.byNumber(number(i)); }),
           microsPerOp(2000, [&](int i) { byNumber.run(number(i).toUtf8()); }));
    Bare previous(bare, "previous", "SELECT * FROM 主信息 WHERE ID < $1 ORDER BY ID DESC LIMIT 1");
    report("previous invoice", microsPerOp(2000, [&](int i) { invoices.previous(picks[i % picks.size()]); }),
           microsPerOp(2000, [&](int i) { previous.run(key(i)); }));
    Bare lines(bare, "lines", "SELECT * FROM 开出商品明细 WHERE 发票号 = $1 ORDER BY ID");
    report("lines of one invoice", microsPerOp(2000, [&](int i) { invoices.lines(number(i)); }),
           microsPerOp(2000, [&](int i) { lines.run(number(i).toUtf8()); }));
    Bare sums(bare, "sums", "SELECT sum(金额), sum(税额) FROM 开出商品明细 WHERE 发票号 = $1");
    report("line sums", microsPerOp(2000, [&](int i) { invoices.lineSums(number(i)); }),
           microsPerOp(2000, [&](int i) { sums.run(number(i).toUtf8()); }));
    Bare buyerList(bare, "buyers", "SELECT * FROM 购货单位 ORDER BY ID DESC");
    report("buyer list (10,000)", microsPerOp(20, [&](int) { buyers.list(PartyStore::Order::NewestFirst); }),
           microsPerOp(20, [&](int) { buyerList.run(); }));
}

} // namespace

int benchOnServer(const QString& sqlitePath, const BenchSizes& sizes, const QVector<int>& picks) {
    const QByteArray conninfo = qgetenv("HEMLUN_BENCH_PG");
    if (conninfo.isEmpty())
        return 0;
    const ConnectionDescription d = bench::describeConninfo(conninfo);
    if (!bench::fillServerOnce(d, [&] { return sqlitePath; }))
        return 1;
    auto db = Database::open(d);
    PGconn* bare = PQconnectdb(conninfo.constData());
    if (!db || PQstatus(bare) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", db ? PQerrorMessage(bare) : qPrintable(db.error()));
        PQfinish(bare);
        return 1;
    }
    std::printf("server database: %s\n", qPrintable(d.where()));
    lookups(**db, bare, picks);
    PQfinish(bare);
    db.value().reset();
    Q_UNUSED(sizes);

    concurrentSaves(d, 1000);
    return 0;
}
