// Times the store's lookups on a large database beside the same statements run bare on SQLite,
// so the ratio shows how close the store stays to the engine's own speed; with HEMLUN_BENCH_PG, the
// same on a PostgreSQL server beside libpq (bench_store_server.cpp).
#include "bench_store_server.h"
#include "generator.h"

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/logstore.h"
#include "store/partystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

double microsPerOp(int repeats, const std::function<void(int)>& op) {
    op(0); // warm the cache and the statement
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeats; ++i)
        op(i);
    return double(t.nsecsElapsed()) / 1000.0 / repeats;
}

// A bare statement: prepare once, bind text or integer, step through every row reading every column
// into a QString, the least any Qt caller does with a row.
class Bare {
public:
    Bare(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Bare() { sqlite3_finalize(m_stmt); }
    int run(const QByteArray& text = QByteArray(), qint64 number = -1) {
        sqlite3_reset(m_stmt);
        if (!text.isNull())
            sqlite3_bind_text(m_stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        else if (number >= 0)
            sqlite3_bind_int64(m_stmt, 1, number);
        int rows = 0;
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(m_stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                m_sink += QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, c)).size();
            }
        }
        return rows;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    qsizetype m_sink = 0;
};

void report(const char* name, double ours, double bare) {
    std::printf("%-28s %10.1f us/op   bare SQLite %10.1f us/op   ratio %5.2f\n", name, ours, bare,
                ours / bare);
}

// What the program asks of a file before it takes it as its own, bare: its first bytes, the
// application id and table count, the schema version, every table's columns and any trigger or
// view it did not make.
sqlite3* bareOpen(const QString& path) {
    if (FILE* f = std::fopen(path.toUtf8().constData(), "rb")) {
        char header[100];
        if (std::fread(header, 1, sizeof header, f) != sizeof header)
            std::fprintf(stderr, "short file\n");
        std::fclose(f);
    }
    sqlite3* d = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE, nullptr);
    Bare(d, "PRAGMA application_id").run();
    Bare(d, "SELECT count(*) FROM sqlite_master").run();
    Bare(d, "PRAGMA user_version").run();
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(d, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                       &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QByteArray table(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
        Bare(d, QByteArray("PRAGMA table_info(\"" + table + "\")").constData()).run();
    }
    sqlite3_finalize(tables);
    Bare(d, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name").run();
    return d;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    const BenchSizes sizes;
    const QString path = generateBenchDatabase(folder, sizes);
    if (path.isEmpty())
        return 1;

    sqlite3* bare = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    auto db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    InvoiceStore invoices(*db.value());
    PartyStore buyers(*db.value(), PartyStore::Kind::Buyer);
    PartyStore sellers(*db.value(), PartyStore::Kind::Seller);
    QRandomGenerator rng(7);
    QVector<int> picks(1000);
    for (int& p : picks)
        p = 1 + rng.bounded(sizes.invoices);
    auto number = [&](int i) { return benchInvoiceNumber(picks[i % picks.size()]); };

    std::printf("database: %s (%d invoices, %d lines)\n", qPrintable(path), sizes.invoices,
                sizes.invoices * sizes.linesPerInvoice);

    report("open database",
           microsPerOp(50, [&](int) { auto d = Database::open(ConnectionDescription::sqliteFile(path)); }),
           microsPerOp(50, [&](int) { sqlite3_close(bareOpen(path)); }));

    // A connection's first write makes the log's triggers of the connection: a print noted on a
    // connection just opened, beside the same row inserted bare on a file opened bare.
    const QByteArray station = QSysInfo::machineHostName().toUtf8();
    report("open and first write",
           microsPerOp(50, [&](int) {
               auto d = Database::open(ConnectionDescription::sqliteFile(path));
               if (d)
                   LogStore(**d).note(QStringLiteral("打印"), QStringLiteral("bench"), QStringLiteral("打印机：bench"));
           }),
           microsPerOp(50, [&](int) {
               sqlite3* d = bareOpen(path);
               Bare(d, "INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) VALUES(strftime('%Y-%m-%d %H:%M:%S', "
                       "'now', 'localtime'), '', ?, '打印', 'bench', '打印机：bench')")
                   .run(station);
               sqlite3_close(d);
           }));

    Bare latest(bare, "SELECT * FROM 主信息 ORDER BY 发票号 DESC LIMIT 1");
    report("latest invoice", microsPerOp(2000, [&](int) { invoices.latest(); }),
           microsPerOp(2000, [&](int) { latest.run(); }));

    Bare byNumber(bare, "SELECT * FROM 主信息 WHERE 发票号 = ? ORDER BY ID LIMIT 1");
    report("invoice by number", microsPerOp(2000, [&](int i) { invoices.byNumber(number(i)); }),
           microsPerOp(2000, [&](int i) { byNumber.run(number(i).toUtf8()); }));

    Bare previous(bare, "SELECT * FROM 主信息 WHERE ID < ? ORDER BY ID DESC LIMIT 1");
    report("previous invoice", microsPerOp(2000, [&](int i) { invoices.previous(picks[i % picks.size()]); }),
           microsPerOp(2000, [&](int i) { previous.run(QByteArray(), picks[i % picks.size()]); }));

    Bare next(bare, "SELECT * FROM 主信息 WHERE ID > ? ORDER BY ID LIMIT 1");
    report("next invoice", microsPerOp(2000, [&](int i) { invoices.next(picks[i % picks.size()]); }),
           microsPerOp(2000, [&](int i) { next.run(QByteArray(), picks[i % picks.size()]); }));

    Bare lines(bare, "SELECT * FROM 开出商品明细 WHERE 发票号 = ? ORDER BY ID");
    report("lines of one invoice", microsPerOp(2000, [&](int i) { invoices.lines(number(i)); }),
           microsPerOp(2000, [&](int i) { lines.run(number(i).toUtf8()); }));

    Bare sums(bare, "SELECT sum(金额), sum(税额) FROM 开出商品明细 WHERE 发票号 = ?");
    report("line sums", microsPerOp(2000, [&](int i) { invoices.lineSums(number(i)); }),
           microsPerOp(2000, [&](int i) { sums.run(number(i).toUtf8()); }));

    Bare buyerList(bare, "SELECT * FROM 购货单位 ORDER BY ID DESC");
    report("buyer list (10,000)", microsPerOp(20, [&](int) { buyers.list(PartyStore::Order::NewestFirst); }),
           microsPerOp(20, [&](int) { buyerList.run(); }));

    Bare sellerList(bare, "SELECT * FROM 销货单位 ORDER BY ID DESC");
    report("seller list (10,000)",
           microsPerOp(20, [&](int) { sellers.list(PartyStore::Order::NewestFirst); }),
           microsPerOp(20, [&](int) { sellerList.run(); }));

    sqlite3_close(bare);
    // The stores above hold the SQLite connection until main ends, so it stays open meanwhile.
    return benchOnServer(path, sizes, picks);
}
