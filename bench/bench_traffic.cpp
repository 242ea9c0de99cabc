// What the program asks of a database server across an office network: round trips and bytes for
// showing an invoice in the main window, saving a 5-line invoice and opening the database up to the
// login's user list, each through a relay that counts them and holds every chunk 2 ms each way.
// Beside each, the same work done bare with libpq through the same relay, in as few round trips as
// the protocol allows. Run when HEMLUN_BENCH_PG holds a libpq connection string naming an empty
// database (or one this benchmark or bench_store filled before).
#include "benchtiming.h"
#include "benchconninfo.h"
#include "generator.h"
#include "roundtripproxy.h"

#include "codes/randomsource.h"
#include "exchange/importer.h"
#include "exchange/invoiceexport.h"
#include "store/database.h"
#include "store/databasecopy.h"
#include "store/invoicestore.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/userstore.h"
#include "ui/scripteddialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>

namespace {

constexpr int kDelayMs = 2;

struct Traffic {
    double roundTrips = 0;
    double kilobytes = 0;
    double millis = 0;
};

// The traffic of one run of `op`, averaged over `repeats` runs after two that warm the caches (a
// statement is prepared on its connection when it runs the second time).
Traffic measure(RoundTripProxy& proxy, int repeats, const std::function<void(int)>& op) {
    constexpr int kWarming = 2;
    for (int i = 1; i <= kWarming; ++i)
        op(i);
    proxy.reset();
    QElapsedTimer t;
    t.start();
    for (int i = kWarming + 1; i <= kWarming + repeats; ++i)
        op(i);
    const RoundTripProxy::Counts c = proxy.counts();
    return {double(c.roundTrips) / repeats, double(c.bytesToServer + c.bytesToClient) / 1024.0 / repeats,
            double(t.nsecsElapsed()) / 1e6 / repeats};
}

void report(const char* line, const Traffic& ours, const Traffic& bare) {
    std::printf("%-36s %6.1f round trips %8.1f KB %8.1f ms   bare libpq %4.1f round trips %6.1f KB %6.1f ms"
                "   ratio %5.2f\n",
                line, ours.roundTrips, ours.kilobytes, ours.millis, bare.roundTrips, bare.kilobytes, bare.millis,
                ours.roundTrips / bare.roundTrips);
}

// Sends statements in one simple-query message and reads every result: one round trip.
void bareExchange(PGconn* c, const QByteArray& statements) {
    PQsendQuery(c, statements.constData());
    qsizetype sink = 0;
    while (PGresult* r = PQgetResult(c)) {
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                sink += QString::fromUtf8(PQgetvalue(r, row, col), PQgetlength(r, row, col)).size();
        PQclear(r);
    }
    Q_UNUSED(sink);
}

QByteArray through(const QByteArray& conninfo, int port) {
    return conninfo + " host=127.0.0.1 hostaddr=127.0.0.1 port=" + QByteArray::number(port);
}

// ---- Importing 20,000 invoices into a server database across the relay. ----

constexpr int kImportedInvoices = 20'000;
const char kImportDatabase[] = "hemlun_bench_import";

// Runs one statement bare; false (and the server's reason on stderr) when it fails.
bool bareCommand(PGconn* c, const QByteArray& statement) {
    PGresult* r = PQexec(c, statement.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// The import's server database, made anew and set up (our schema, no invoices) directly, past the
// relay, so that each side starts from the same empty tables.
bool freshImportDatabase(const QByteArray& conninfo, const ConnectionDescription& direct) {
    PGconn* admin = PQconnectdb(conninfo.constData());
    const bool made = PQstatus(admin) == CONNECTION_OK &&
                      bareCommand(admin, QByteArray("DROP DATABASE IF EXISTS ") + kImportDatabase) &&
                      bareCommand(admin, QByteArray("CREATE DATABASE ") + kImportDatabase);
    PQfinish(admin);
    ConnectionDescription target = direct;
    target.name = QString::fromLatin1(kImportDatabase);
    return made && Database::open(target);
}

// Every row of the tables an import fills, in COPY's text form, read from the generated database
// the workbook was exported from: what the bare side sends.
struct CopyRows {
    QByteArray table;
    QByteArray columns;
    QByteArray rows;
};

QByteArray copyText(const QVariant& value) {
    if (value.isNull())
        return "\\N";
    QByteArray text = sql::text(value).toUtf8();
    text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    return text;
}

std::vector<CopyRows> rowsToCopy(const Database& source) {
    std::vector<CopyRows> all;
    for (const tables::Table* table : {&tables::buyers(), &tables::sellers(), &tables::invoiceHeaders(),
                                       &tables::invoiceLines(), &tables::cipherAreas()}) {
        CopyRows copy{table->name.toUtf8(), table->list(false).toUtf8(), {}};
        const int width = int(table->names(false).size());
        sql::Query q(source.connection());
        if (!sql::exec(q, QStringLiteral("SELECT %1 FROM %2").arg(table->list(false), table->name)))
            return {};
        while (q.next() == sql::Step::Row) {
            for (int c = 0; c < width; ++c)
                copy.rows += (c ? "\t" : "") + copyText(q.value(c));
            copy.rows += '\n';
        }
        all.push_back(std::move(copy));
    }
    return all;
}

// The bare side: one transaction, a COPY per table with every row.
bool bareCopy(PGconn* c, const std::vector<CopyRows>& tables) {
    if (!bareCommand(c, "BEGIN"))
        return false;
    for (const CopyRows& t : tables) {
        const QByteArray copy = "COPY " + t.table + "(" + t.columns + ") FROM STDIN";
        PGresult* r = PQexec(c, copy.constData());
        const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!copying || PQputCopyData(c, t.rows.constData(), int(t.rows.size())) != 1 ||
            PQputCopyEnd(c, nullptr) != 1)
            return false;
        r = PQgetResult(c);
        const bool copied = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!copied)
            std::fprintf(stderr, "%s", PQresultErrorMessage(r));
        PQclear(r);
        while (PGresult* rest = PQgetResult(c))
            PQclear(rest);
        if (!copied)
            return false;
    }
    return bareCommand(c, "COMMIT");
}

// The export's workbook of a generated database of 20,000 invoices, and that database.
QString importWorkbook(const QString& folder, QString& database) {
    BenchSizes sizes;
    sizes.invoices = kImportedInvoices;
    sizes.buyers = sizes.sellers = 2'000;
    sizes.goods = 500;
    database = generateBenchDatabase(folder, sizes);
    const QString path = QDir(folder).filePath(QStringLiteral("exported.xlsx"));
    if (database.isEmpty() || QFileInfo::exists(path))
        return database.isEmpty() ? QString() : path;
    const auto db = Database::open(ConnectionDescription::sqliteFile(database));
    if (!db || !invoiceexport::write(**db, InvoiceFilter(), InvoiceOrder(), path))
        return QString();
    return path;
}

// The import of 20,000 invoices (the export's workbook, read by the program's sheet reader) into an
// empty server database through the relay, beside the same rows sent bare with COPY, each into a
// database made anew.
void importThroughRelay(const QByteArray& conninfo, const ConnectionDescription& direct, RoundTripProxy& proxy) {
    QString source;
    const QString workbook = importWorkbook(QDir::temp().filePath(QStringLiteral("hemlun-bench-import-20k")), source);
    const auto sourceDb = Database::open(ConnectionDescription::sqliteFile(source));
    const std::vector<CopyRows> rows = sourceDb ? rowsToCopy(**sourceDb) : std::vector<CopyRows>();
    if (workbook.isEmpty() || rows.empty()) {
        std::printf("import: no workbook\n");
        return;
    }
    ConnectionDescription relayed = direct;
    relayed.host = QStringLiteral("127.0.0.1");
    relayed.port = proxy.port();
    relayed.name = QString::fromLatin1(kImportDatabase);

    if (!freshImportDatabase(conninfo, direct))
        return;
    Traffic ours;
    {
        auto db = Database::open(relayed, Database::Creation::Never);
        if (!db)
            return;
        sheet::ReaderOptions reader;
        reader.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
        proxy.reset();
        QElapsedTimer t;
        t.start();
        const Result<exchange::ImportCounts> counts =
            exchange::importWorkbook(**db, exchange::ImportKind::Invoices, workbook, reader);
        ours.millis = double(t.nsecsElapsed()) / 1e6;
        if (!counts) {
            std::printf("import: %s\n", qPrintable(counts.error()));
            return;
        }
    }
    RoundTripProxy::Counts c = proxy.counts();
    ours.roundTrips = double(c.roundTrips);
    ours.kilobytes = double(c.bytesToServer + c.bytesToClient) / 1024.0;

    if (!freshImportDatabase(conninfo, direct))
        return;
    Traffic plain;
    {
        PGconn* bare = PQconnectdb(through(conninfo + " dbname=" + kImportDatabase, proxy.port()).constData());
        proxy.reset();
        QElapsedTimer t;
        t.start();
        const bool copied = PQstatus(bare) == CONNECTION_OK && bareCopy(bare, rows);
        plain.millis = double(t.nsecsElapsed()) / 1e6;
        PQfinish(bare);
        if (!copied) {
            std::printf("import: the bare COPY failed\n");
            return;
        }
    }
    c = proxy.counts();
    plain.roundTrips = double(c.roundTrips);
    plain.kilobytes = double(c.bytesToServer + c.bytesToClient) / 1024.0;
    report("import 20,000 invoices", ours, plain);
    std::printf("%-36s %8.0f ms against %8.0f ms bare: ratio %5.2f (wall time, the workbook read included)\n", "",
                ours.millis, plain.millis, ours.millis / plain.millis);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray conninfo = qgetenv("HEMLUN_BENCH_PG");
    if (conninfo.isEmpty()) {
        std::printf("bench_traffic: set HEMLUN_BENCH_PG to a libpq connection string naming a database\n");
        return 0;
    }
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    const BenchSizes sizes;
    const ConnectionDescription direct = bench::describeConninfo(conninfo);
    if (!bench::fillServerOnce(direct, [&] { return generateBenchDatabase(folder, sizes); }))
        return 1;
    RoundTripProxy proxy(direct.host, direct.port, kDelayMs);
    if (proxy.port() == 0)
        return 1;
    ConnectionDescription relayed = direct;
    relayed.host = QStringLiteral("127.0.0.1");
    relayed.port = proxy.port();
    PGconn* bare = PQconnectdb(through(conninfo, proxy.port()).constData());
    auto db = Database::open(relayed);
    if (!db || PQstatus(bare) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", db ? PQerrorMessage(bare) : qPrintable(db.error()));
        return 1;
    }
    std::printf("server database: %s, %d ms added each way\n", qPrintable(direct.where()), kDelayMs);

    // Showing an invoice in the main window.
    {
        ScriptedDialogs quiet;
        hemlun::ClockRandomSource random;
        MainWindow window(**db, random, WorkbenchSetup{folder, QString(), QString()});
        window.show();
        QCoreApplication::processEvents();
        const auto number = [&](int i) { return benchInvoiceNumber(1 + (i * 7919) % sizes.invoices); };
        const Traffic ours = measure(proxy, 20, [&](int i) { window.form().viewInvoice(number(i)); });
        const Traffic plain = measure(proxy, 20, [&](int i) {
            const QByteArray n = number(i).toUtf8(); // digits only
            bareExchange(bare, "SELECT * FROM 主信息 WHERE 发票号 = '" + n +
                                   "'; SELECT * FROM 密码区 WHERE 发票号 = '" + n +
                                   "'; SELECT * FROM 开出商品明细 WHERE 发票号 = '" + n +
                                   "' ORDER BY ID; SELECT * FROM 购货单位 WHERE ID = (SELECT CAST(购货ID AS bigint) "
                                   "FROM 主信息 WHERE 发票号 = '" + n +
                                   "'); SELECT * FROM 销货单位 WHERE ID = (SELECT CAST(销货ID AS bigint) FROM 主信息 "
                                   "WHERE 发票号 = '" + n + "')");
        });
        report("show an invoice", ours, plain);
    }

    // Saving a new invoice with five lines, as the form stores it.
    {
        const QString run = QString::number(QDateTime::currentSecsSinceEpoch() % 100000);
        const auto number = [&](int i, char side) {
            return QStringLiteral("9%1%2%3").arg(run).arg(QLatin1Char(side)).arg(i, 4, 10, QLatin1Char('0'));
        };
        InvoiceStore store(**db);
        bool saved = true;
        const Traffic ours = measure(proxy, 10, [&](int i) {
            InvoiceHeader h;
            h.number = number(i, '1');
            h.date = QStringLiteral("2026-12-14");
            h.areaCode = QStringLiteral("4400");
            h.buyerId = h.sellerId = QStringLiteral("1");
            h.version = QStringLiteral("84");
            CipherArea cipher;
            cipher.lines = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
            saved = saved && store.insert(h, cipher).ok();
            for (int l = 1; l <= 5; ++l) {
                InvoiceLine line;
                line.invoiceNumber = h.number;
                line.goodsName = QStringLiteral("商品%1").arg(l);
                line.quantity = QStringLiteral("1");
                line.amount = QStringLiteral("100");
                line.taxRate = QStringLiteral("0.13");
                line.tax = QStringLiteral("13");
                line.totalWithTax = QStringLiteral("113");
                saved = saved && store.addLine(line).ok();
            }
        });
        // A save that failed would cost less than one that stored.
        if (!saved) {
            std::fprintf(stderr, "bench_traffic: saving an invoice failed\n");
            return 1;
        }
        const Traffic plain = measure(proxy, 10, [&](int i) {
            const QByteArray n = number(i, '2').toUtf8();
            QByteArray lines;
            for (int l = 1; l <= 5; ++l)
                lines += QByteArray(l > 1 ? "," : "") + "('" + n + "', '商品" + QByteArray::number(l) +
                         "', '1', 100, 0.13, 13, 113)";
            bareExchange(bare, "BEGIN; INSERT INTO 主信息(发票号, 开票日期, 地区代码, 购货ID, 销货ID, 版本号, 不含税总额, "
                               "总税额, 总金额) VALUES('" + n + "', '2026-12-14', '4400', '1', '1', '84', 500, 65, 565); "
                               "INSERT INTO 密码区(发票号, 密码区1, 密码区2, 密码区3, 密码区4) VALUES('" + n +
                               "', '1', '2', '3', '4'); INSERT INTO 开出商品明细(发票号, 商品名称, 数量, 金额, 税率, "
                               "税额, 含税总额) VALUES" + lines + "; COMMIT");
        });
        report("save a 5-line invoice", ours, plain);
    }

    // Opening the database and reading the login's user list.
    {
        const Traffic ours = measure(proxy, 5, [&](int) {
            auto opened = Database::open(relayed);
            if (opened)
                UserStore(**opened).list();
        });
        const Traffic plain = measure(proxy, 5, [&](int) {
            PGconn* c = PQconnectdb(through(conninfo, proxy.port()).constData());
            bareExchange(c, "SELECT * FROM 用户表 ORDER BY ID");
            PQfinish(c);
        });
        report("start to login", ours, plain);
    }
    PQfinish(bare);

    importThroughRelay(conninfo, direct, proxy);
    return 0;
}
