// Times the view 增值税申报汇总 on the large database (100,000 invoices, 1,000,000 lines; one invoice in
// twenty voided, one in a hundred red-letter, a third of them 普通发票, and lines at 13 %, a 3 % levy
// rate and exempt beside the generated 17 %): the finished table for the whole year and for March,
// and the window 统计分析 switched to the view until its table is painted; beside each the same
// grouping and sums done bare through the sqlite3 C API two ways, by one statement and by the
// invoice parts read and grouped in plain C++, their figures checked equal to the program's. The
// marks and rates are made once in a database of its own, so the other benchmarks keep theirs.
#include "barevatreturn.h"
#include "benchtiming.h"
#include "benchwindow.h"
#include "generator.h"

#include "stats/statstable.h"
#include "stats/statswindow.h"
#include "store/database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kVoidedEvery = 20;
constexpr int kRedLetterEvery = 100; // those at 50, none of them voided

// The rows of the return, each seller's 小计 after its rows, the 合计 last, in the program's order:
// sellers by number and name (naming none last), 专用发票 before 普通发票, the kinds of rate in their
// usual order, rates from the highest. The invoice parts are summed per invoice and rate first, so
// each invoice is counted once at every level; `dateCondition` narrows the invoices, or is empty.
QByteArray bareReturn(const QByteArray& dateCondition) {
    // The three sides' 张数, 金额, 税额 and 价税合计, then the columns the rows are ordered by.
    const QByteArray sides =
        "count(DISTINCT CASE WHEN NOT red THEN id END), sum(CASE WHEN NOT red THEN net ELSE 0 END), "
        "sum(CASE WHEN NOT red THEN tax ELSE 0 END), sum(CASE WHEN NOT red THEN net + tax ELSE 0 END), "
        "count(DISTINCT CASE WHEN red THEN id END), sum(CASE WHEN red THEN net ELSE 0 END), "
        "sum(CASE WHEN red THEN tax ELSE 0 END), sum(CASE WHEN red THEN net + tax ELSE 0 END), "
        "count(DISTINCT id), sum(net), sum(tax), sum(net + tax), ";
    const QByteArray parts =
        "WITH parts AS MATERIALIZED (SELECT h.ID AS id, h.销货ID AS seller, h.票种 AS kind, "
        "l.税率类型 AS rate_kind, hemlun_rate(l.税率) AS rate, coalesce(sum(hemlun_cents(l.金额)), 0) AS "
        "net, "
        "coalesce(sum(hemlun_cents(l.税额)), 0) AS tax, "
        "EXISTS (SELECT 1 FROM 红字发票 r WHERE r.发票号 = h.发票号) AS red "
        "FROM 开出商品明细 l JOIN 主信息 h ON h.发票号 = l.发票号 "
        "WHERE NOT EXISTS (SELECT 1 FROM 作废发票 v WHERE v.发票号 = h.发票号) " +
        dateCondition + " GROUP BY h.ID, l.税率类型, l.税率), ";
    const QByteArray keyed =
        "keyed AS MATERIALIZED (SELECT p.id, p.red, p.net, p.tax, s.ID IS NULL AS unknown, "
        "CASE WHEN s.ID IS NULL THEN '' ELSE s.X_识别号 END AS tax_id, "
        "CASE WHEN s.ID IS NULL THEN '销货单位不存在' ELSE s.X_名称 END AS name, "
        "coalesce(nullif(trim(p.kind), ''), '专用发票') AS kind, "
        "CASE WHEN trim(p.rate_kind) IN ('税率', '征收率', '免税', '零税率') THEN trim(p.rate_kind) "
        "WHEN CAST(p.rate AS REAL) > 0 THEN '税率' ELSE '零税率' END AS rate_kind, p.rate "
        "FROM parts p LEFT JOIN 销货单位 s ON s.ID = hemlun_key(p.seller)) ";
    const QByteArray rows =
        "SELECT tax_id, name, kind, rate_kind, rate, " + sides +
        "0 AS last, unknown AS u, tax_id AS t, name AS n, 0 AS sub, "
        "CASE kind WHEN '专用发票' THEN 0 WHEN '普通发票' THEN 1 ELSE 2 END AS ko, kind AS k, "
        "CASE rate_kind WHEN '税率' THEN 0 WHEN '征收率' THEN 1 WHEN '免税' THEN 2 ELSE 3 END AS rko, "
        "rate IS NULL AS rn, -CAST(rate AS REAL) AS rv, rate AS r "
        "FROM keyed GROUP BY unknown, tax_id, name, kind, rate_kind, rate ";
    const QByteArray subtotals = "UNION ALL SELECT tax_id, name, '小计', '', '', " + sides +
                                 "0, unknown, tax_id, name, 1, 0, '', 0, 0, 0, '' "
                                 "FROM keyed GROUP BY unknown, tax_id, name ";
    const QByteArray total = "UNION ALL SELECT '合计', '', '', '', '', " + sides +
                             "1, 0, '', '', 0, 0, '', 0, 0, 0, '' FROM keyed ";
    return parts + keyed + rows + subtotals + total + "ORDER BY last, u, t, n, sub, ko, k, rko, rn, rv, r";
}
constexpr int kBareCells = 17;

// Every row of the bare return into `model` as the texts its cells show (when given), else into
// QStrings: the least a Qt caller does with a row.
qsizetype readBare(sqlite3* db, const QByteArray& sql, QStandardItemModel* model = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare statement: %s\n", sqlite3_errmsg(db));
        return 0;
    }
    if (model)
        model->setColumnCount(kBareCells);
    qsizetype rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QList<QStandardItem*> items;
        for (int c = 0; c < kBareCells; ++c) {
            const QString text = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
            if (model)
                items << new QStandardItem(text);
        }
        if (model)
            model->appendRow(items);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Every row of the bare statement as its cells' texts (the rate as its fraction).
QVector<QStringList> bareRows(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    QVector<QStringList> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < kBareCells; ++c)
            cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                       sqlite3_column_bytes(stmt, c));
        rows << cells;
    }
    sqlite3_finalize(stmt);
    return rows;
}

QVector<QStringList> bareRows(const std::vector<barevat::Row>& grouped) {
    QVector<QStringList> rows;
    for (const barevat::Row& row : grouped) {
        QStringList cells;
        for (const std::string& text : row.texts)
            cells << QString::fromStdString(text);
        for (const long long number : row.numbers)
            cells << QString::number(number);
        rows << cells;
    }
    return rows;
}

// Whether a bare side's rows are the program's table, row by row: the texts and every count and
// amount in cents. Says the first difference.
bool sameFigures(const QVector<QStringList>& bare, const StatsTable& table) {
    for (int row = 0; row < std::max(bare.size(), table.rows.size()); ++row) {
        if (row >= bare.size() || row >= table.rows.size()) {
            std::fprintf(stderr, "bare: %d rows, the program %d\n", int(bare.size()), int(table.rows.size()));
            return false;
        }
        QStringList bareCells = bare.at(row), ourCells;
        for (int c = 0; c < kBareCells; ++c)
            ourCells << table.rows.at(row).at(c).toString();
        if (!bareCells.at(4).isEmpty()) // the fraction as the table shows it, 0.13 as 13%
            bareCells[4] = QString::number(bareCells.at(4).toDouble() * 100, 'g', 12) + QLatin1Char('%');
        if (bareCells != ourCells) {
            std::fprintf(stderr, "row %d differs:\n  ours %s\n  bare %s\n", row,
                         qPrintable(ourCells.join(QLatin1Char('|'))),
                         qPrintable(bareCells.join(QLatin1Char('|'))));
            return false;
        }
    }
    return true;
}

// The voided marks, red-letter links (their lines made negative), 普通发票 and the other rates, made
// once: the database is the generated one in a folder of its own.
bool markInvoices(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const QByteArray voided = QByteArray::number(kVoidedEvery);
    const QByteArray red = QByteArray::number(kRedLetterEvery);
    const QByteArray redAt = QByteArray::number(kRedLetterEvery / 2);
    const QByteArray statements[] = {
        "BEGIN",
        "INSERT INTO 作废发票(发票号,作废原因,作废账户,作废工作站,作废时间) "
        "SELECT 发票号,'打印错误','bench','bench','2026-03-01T09:00:00' FROM 主信息 WHERE ID % " +
            voided + " = 0 AND NOT EXISTS (SELECT 1 FROM 作废发票 WHERE 作废发票.发票号 = 主信息.发票号)",
        "INSERT INTO 红字发票(发票号,原发票代码,原发票号,红字信息表编号) "
        "SELECT 发票号,地区代码,'00000001','4403012612000001' FROM 主信息 WHERE ID % " +
            red + " = " + redAt +
            " AND NOT EXISTS (SELECT 1 FROM 红字发票 WHERE 红字发票.发票号 = 主信息.发票号)",
        "UPDATE 主信息 SET 票种 = '普通发票' WHERE ID % 3 = 1",
        // Every other line of some invoices at another rate: an invoice of several parts.
        "UPDATE 开出商品明细 SET 税率 = 0.13, 税额 = 130, 含税总额 = 1130, 税率类型 = '税率' WHERE ID % 2 = "
        "0 AND "
        "发票号 IN (SELECT 发票号 FROM 主信息 WHERE ID % 4 = 2)",
        "UPDATE 开出商品明细 SET 税率 = 0.03, 税额 = 30, 含税总额 = 1030, 税率类型 = '征收率' WHERE ID % 2 = "
        "0 AND "
        "发票号 IN (SELECT 发票号 FROM 主信息 WHERE ID % 7 = 3)",
        "UPDATE 开出商品明细 SET 税率 = 0, 税额 = 0, 含税总额 = 1000, 税率类型 = '免税' WHERE ID % 2 = 1 AND "
        "发票号 IN (SELECT 发票号 FROM 主信息 WHERE ID % 11 = 5)",
        "UPDATE 开出商品明细 SET 金额 = -abs(金额), 税额 = -abs(税额), 含税总额 = -abs(含税总额) WHERE "
        "发票号 IN "
        "(SELECT 发票号 FROM 红字发票)",
        "COMMIT"};
    bool done = true;
    for (const QByteArray& statement : statements) {
        if (sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "marking: %s\n", sqlite3_errmsg(db));
            done = false;
            break;
        }
    }
    sqlite3_close(db);
    return done;
}

bool isMarked(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT EXISTS (SELECT 1 FROM 红字发票)", -1, &stmt, nullptr);
    const bool marked = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
    sqlite3_finalize(stmt);
    return marked;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder of its own: the first argument, or /tmp/hemlun-bench-vat.
    QByteArray folder = argc > 1 ? QByteArray(argv[1])
                                 : QDir::temp().filePath(QStringLiteral("hemlun-bench-vat")).toLocal8Bit();
    char* args[] = {argv[0], folder.data()};
    const BenchSizes sizes;
    {
        const std::unique_ptr<BenchDatabase> generated = openBenchDatabase(2, args, sizes);
        if (!generated || (!isMarked(generated->bare) && !markInvoices(generated->path))) {
            std::fprintf(stderr, "bench_vatreturn: the invoices could not be marked\n");
            return 1;
        }
    }
    const std::unique_ptr<BenchDatabase> bench = openBenchDatabase(2, args, sizes);
    if (!bench)
        return 1;
    const Database& database = *bench->db;
    sqlite3* bare = bench->bare;
    std::printf("database: %s (%d invoices, %d lines, one in %d voided, one in %d red-letter)\n",
                qPrintable(bench->path), sizes.invoices, sizes.invoices * sizes.linesPerInvoice, kVoidedEvery,
                kRedLetterEvery);

    StatsFilter march;
    march.from = QDate(2026, 3, 1);
    march.to = QDate(2026, 3, 31);
    struct Case {
        const char* name;
        StatsFilter filter;
        QByteArray dateCondition;
    };
    // The generated dates are all written yyyy-MM-dd, so bare a range of their text through the date
    // index reads the same invoices as the program's reading of every form.
    const Case cases[] = {
        {"VAT return, whole year", StatsFilter(), QByteArray()},
        {"VAT return, March", march, "AND h.开票日期 >= '2026-03-01' AND h.开票日期 <= '2026-03-31'"}};
    for (const Case& c : cases) {
        const Result<StatsTable> table = statstable::compute(database, StatsGrouping::VatReturn, c.filter);
        if (!table) {
            std::fprintf(stderr, "the return failed: %s\n", qPrintable(table.error()));
            return 1;
        }
        const QByteArray inSql = bareReturn(c.dateCondition);
        const std::string condition = c.dateCondition.toStdString();
        if (!sameFigures(bareRows(bare, inSql), *table) ||
            !sameFigures(bareRows(barevat::compute(bare, condition)), *table))
            return 1;
        std::printf("%s: %d rows, the same figures bare both ways\n", c.name, int(table->rows.size()));
        const auto ours = [&] { statstable::compute(database, StatsGrouping::VatReturn, c.filter); };
        bench::reportCpu(c.name, bench::cpuMillisSideBySide(5, ours, [&] { readBare(bare, inSql); }),
                         "bare, grouped in SQL");
        bench::reportCpu(c.name,
                         bench::cpuMillisSideBySide(5, ours, [&] { barevat::compute(bare, condition); }),
                         "bare, grouped in C++");
    }

    // The window on this year (the generated invoices are all of 2026) switched from 按月份和税率 to
    // the return, until its table and chart are painted; bare, the return read into Qt's own item model
    // shown in a plain table view, each column as wide as its texts as the window's are.
    StatsWindowSetup setup;
    setup.today = QDate(2026, 6, 15);
    setup.saveFolder = bench->folder;
    StatsWindow window(database, setup);
    bool shown = false;
    QObject::connect(&window, &StatsWindow::tableShown, [&shown] { shown = true; });
    bench::paint(window);
    auto* grouping = window.findChild<QComboBox*>(QStringLiteral("grouping"));
    const auto showGrouping = [&](StatsGrouping g) {
        shown = false;
        grouping->setCurrentIndex(int(g));
        bench::waitUntil([&] { return shown; }, 600000);
        window.grab();
    };
    showGrouping(StatsGrouping::Month);
    const QByteArray year = bareReturn("AND h.开票日期 >= '2026-01-01' AND h.开票日期 <= '2026-12-31'");
    QWidget plain;
    QStandardItemModel model;
    auto* view = new QTableView(&plain);
    view->setModel(&model);
    (new QVBoxLayout(&plain))->addWidget(view);
    plain.resize(window.size());
    // Each round switches back to 按月份和税率 first, untimed.
    const auto cpuMillis = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> ours, plainSide;
    for (int round = 0; round < 4; ++round) { // the first warms the caches
        showGrouping(StatsGrouping::Month);
        double start = cpuMillis();
        showGrouping(StatsGrouping::VatReturn);
        const double oursMs = cpuMillis() - start;
        start = cpuMillis();
        model.clear();
        readBare(bare, year, &model);
        view->resizeColumnsToContents();
        bench::paint(plain);
        const double plainMs = cpuMillis() - start;
        if (round > 0) {
            ours.push_back(oursMs);
            plainSide.push_back(plainMs);
        }
    }
    std::printf("统计分析 shows the return: %d rows\n", int(window.table().rows.size()));
    bench::reportCpu("统计分析 switched to the return", {median(ours), median(plainSide)}, "plain Qt view");
    return 0;
}
