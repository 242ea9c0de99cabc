// Times the issued invoice browser on the large database (100,000 invoices, 1,000,000 lines):
// opening it until the first screen is painted, scrolling to the end in its own order and in the
// order of the buyers' names, a query over one month, part of a number typed, a sort by buyer name
// and the sums under the list, each beside the same statements run bare on SQLite. The export of every
// invoice is timed by bench_export.
#include "benchscroll.h"
#include "benchtiming.h"
#include "benchwindow.h"
#include "generator.h"

#include "browser/invoicesearchbox.h"
#include "browser/issuedinvoicebrowser.h"
#include "store/database.h"
#include "store/invoicequery.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::readAll;

namespace {

// What the list's first screen costs bare: the count, the first page, the sums and the lines of
// the first invoice.
const char* const kBareCount = "SELECT count(*) FROM 主信息";
const char* const kBareFirstPage =
    "SELECT ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核,"
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4 FROM 主信息 ORDER BY 发票号 DESC, ID DESC LIMIT 256 OFFSET 0";
const char* const kBareSums =
    "SELECT count(*), sum(hemlun_cents(不含税总额)), "
    "sum(hemlun_cents(总税额)), sum(hemlun_cents(总金额)) "
    "FROM 主信息";
const char* const kBareLines = "SELECT * FROM 开出商品明细 WHERE 发票号 = ? ORDER BY ID";

// The list's pages with the names of their parties, read by key: each page after the last number
// and ID of the one before.
#define BARE_LIST_COLUMNS                                                                                                                    \
    "SELECT "                                                                                                                                \
    "ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核," \
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4, (SELECT X_名称 FROM 销货单位 WHERE 销货单位.ID = "                       \
    "CAST(主信息.销货ID AS INTEGER)), (SELECT G_名称 FROM 购货单位 WHERE 购货单位.ID = "                                      \
    "CAST(主信息.购货ID AS INTEGER)), 发票号 FROM 主信息 "
const char* const kBareFirstListPage = BARE_LIST_COLUMNS "ORDER BY 发票号 DESC, ID DESC LIMIT ?1";
const char* const kBareNextListPage = BARE_LIST_COLUMNS
    "WHERE 发票号 <= ?1 AND (发票号 < ?1 OR ID < ?2) ORDER BY 发票号 DESC, ID DESC LIMIT ?3";
constexpr int kListValueColumn = 20;

// The list in the order of the buyers' names, read by key through the name index: the buyers in
// name order and the invoices of each by their key, ties in order of entry. The invoices whose key
// names no buyer stand first, in order of entry, and are looked for once (the generator makes none).
#define BARE_BY_BUYER_COLUMNS                                                                                                                 \
    "SELECT "                                                                                                                                 \
    "主信息.ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人," \
    "X_复核,X_开票人,X_备注1,X_备注2,X_备注3,X_备注4, (SELECT X_名称 FROM 销货单位 WHERE 销货单位.ID = "               \
    "CAST(主信息.销货ID AS INTEGER)), P.G_名称, P.G_名称 FROM 购货单位 AS P JOIN 主信息 ON 主信息.购货ID = "             \
    "CAST(P.ID AS TEXT) "
const char* const kBareFirstByBuyer =
    BARE_BY_BUYER_COLUMNS "WHERE P.G_名称 IS NOT NULL ORDER BY P.G_名称, 主信息.ID LIMIT ?1";
const char* const kBareFirstByBuyerDescending =
    BARE_BY_BUYER_COLUMNS "WHERE P.G_名称 IS NOT NULL ORDER BY P.G_名称 DESC, 主信息.ID DESC LIMIT 256";
const char* const kBareNextByBuyer = BARE_BY_BUYER_COLUMNS
    "WHERE P.G_名称 >= ?1 AND (P.G_名称 > ?1 OR 主信息.ID > ?2) ORDER BY P.G_名称, 主信息.ID LIMIT ?3";
// They are found through the key index: the invoices without a key, and those holding one of the
// distinct keys (read by leaping from one key to the next in the index) that names no named buyer.
#define BARE_NO_BUYER                                                                                       \
    "SELECT ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核," \
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4, (SELECT X_名称 FROM 销货单位 WHERE 销货单位.ID = "               \
    "CAST(主信息.销货ID AS INTEGER)), NULL, NULL FROM 主信息 WHERE 购货ID IS NULL OR 购货ID IN (WITH RECURSIVE " \
    "k(v) AS (SELECT (SELECT 购货ID FROM 主信息 WHERE 购货ID IS NOT NULL ORDER BY 购货ID LIMIT 1) UNION ALL "    \
    "SELECT (SELECT 购货ID FROM 主信息 WHERE 购货ID > k.v ORDER BY 购货ID LIMIT 1) FROM k WHERE k.v IS NOT "      \
    "NULL) SELECT v FROM k WHERE v IS NOT NULL AND NOT EXISTS (SELECT 1 FROM 购货单位 WHERE 购货单位.ID = "     \
    "CAST(k.v AS INTEGER) AND CAST(购货单位.ID AS TEXT) = k.v AND G_名称 IS NOT NULL)) ORDER BY ID LIMIT "
const char* const kBareNoBuyer = BARE_NO_BUYER "256";
const char* const kBareNoBuyerLimited = BARE_NO_BUYER "?1";

// The month March 2026: the generator spreads its invoices over twelve months. The dates written
// yyyy-MM-dd are read as a range of the date index, the others from the index that holds only them;
// the reading decides for both.
#define BARE_MONTH                                                                                           \
    " FROM 主信息 WHERE ID IN (SELECT ID FROM 主信息 WHERE 开票日期 >= '2026-03-01' AND 开票日期 <= "         \
    "'2026-03-31' UNION ALL SELECT ID FROM 主信息 WHERE NOT (开票日期 GLOB "                                  \
    "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]')) AND hemlun_date(开票日期) >= '2026-03-01' AND "          \
    "hemlun_date(开票日期) <= '2026-03-31'"
const char* const kBareMonthCount = "SELECT count(*)" BARE_MONTH;
const char* const kBareMonthPage =
    "SELECT ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核,"
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4" BARE_MONTH " ORDER BY 发票号 DESC, ID DESC LIMIT 256 OFFSET 0";
const char* const kBareMonthSums =
    "SELECT count(*), sum(hemlun_cents(不含税总额)), sum(hemlun_cents(总税额)), "
    "sum(hemlun_cents(总金额))" BARE_MONTH;

// Part of an invoice number, as the operator types it into 发票号: every listed invoice holds it.
const char* const kBareNumberPartCount = "SELECT count(*) FROM 主信息 WHERE instr(发票号, '1234') > 0";
const char* const kBareNumberPartPage =
    "SELECT ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核,"
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4 FROM 主信息 WHERE instr(发票号, '1234') > 0 "
    "ORDER BY 发票号 DESC, ID DESC LIMIT 256 OFFSET 0";
const char* const kBareNumberPartSums =
    "SELECT count(*), sum(hemlun_cents(不含税总额)), "
    "sum(hemlun_cents(总税额)), sum(hemlun_cents(总金额)) "
    "FROM 主信息 WHERE instr(发票号, '1234') > 0";

// The first page in the order of the buyers' names, each name looked up by the invoice's key.
const char* const kBareBuyerNamePage =
    "SELECT ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核,"
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4, (SELECT G_名称 FROM 购货单位 WHERE 购货单位.ID = "
    "CAST(主信息.购货ID AS INTEGER)) AS n FROM 主信息 ORDER BY n ASC, ID ASC LIMIT 256 OFFSET 0";

// Every row of a statement into a plain item model, each value as the text a cell shows; `text`,
// when given, is bound to the statement's one parameter, else `limit` is.
void fillBare(sqlite3* db, const char* sql, QStandardItemModel& model, const QByteArray& text, int limit) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (!text.isNull())
        sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int(stmt, 1, limit);
    model.setColumnCount(sqlite3_column_count(stmt));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QList<QStandardItem*> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row << new QStandardItem(QString::fromUtf8(value, sqlite3_column_bytes(stmt, c)));
        }
        model.appendRow(row);
    }
    sqlite3_finalize(stmt);
}

// The first page of the list in the order of the buyers' names, bare: the invoices naming no buyer,
// then, while the page is not full, the named ones through the buyers' name index.
qsizetype bareFirstPageByBuyer(sqlite3* db, int limit) {
    qsizetype rows = 0;
    for (const char* sql : {kBareNoBuyerLimited, kBareFirstByBuyer}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_int(stmt, 1, int(limit - rows));
        qsizetype sink = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sink += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c))
                            .size();
        }
        sqlite3_finalize(stmt);
        if (rows >= limit || sink < 0)
            break;
    }
    return rows;
}

using bench::paint;

// How long a run waits for the window to show what it asked for before the benchmark gives up.
constexpr int kPatienceMs = 10000;

bool waitUntil(const std::function<bool()>& done) {
    return bench::waitUntil(done, kPatienceMs);
}

// The count and sums of the list are read apart; they have come when the line under the list shows.
void waitUntilCounted(QWidget& window) {
    const auto* sums = window.findChild<QLabel*>(QStringLiteral("Label6"));
    if (!waitUntil([sums] { return !sums->text().isEmpty(); }))
        std::printf("  (no count within %d ms)\n", kPatienceMs);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A second argument sets the number of invoices (1000000: the browser at a million invoices);
    // then only the opening is timed, since it is what must not grow with the list.
    BenchSizes sizes;
    if (argc > 2)
        sizes.invoices = QByteArray(argv[2]).toInt();
    const bool openingOnly = sizes.invoices != BenchSizes().invoices;
    const std::unique_ptr<BenchDatabase> bench = openBenchDatabase(argc, argv, sizes);
    if (!bench)
        return 1;
    const Database& database = *bench->db;
    sqlite3* bare = bench->bare;
    const QString& path = bench->path;
    std::printf("database: %s (%d invoices, %d lines)\n", qPrintable(path), sizes.invoices,
                sizes.invoices * sizes.linesPerInvoice);
    const QByteArray newest = benchInvoiceNumber(sizes.invoices).toUtf8();

    // The first screen: the first page and the lines of its first invoice; the count and the sums
    // follow apart, and are timed in "sums of every invoice".
    const auto openTheBrowser = [&] {
        // The window's own thread only: the count and the sums it starts on a worker are timed in
        // "sums of every invoice".
        bench::reportCpu("open the browser, first screen",
                         bench::cpuMillisSideBySide(
                             10,
                             [&] {
                                 IssuedInvoiceBrowser w(database, BrowserSetup());
                                 paint(w);
                             },
                             [&] {
                                 // The least a Qt window showing the same first screen does: the first page
                                 // of the list with its parties' names and the lines of its first invoice,
                                 // read bare into Qt's own item models, shown in two plain tree views and
                                 // painted.
                                 QWidget w;
                                 auto* layout = new QVBoxLayout(&w);
                                 QStandardItemModel list;
                                 QStandardItemModel lines;
                                 fillBare(bare, kBareFirstListPage, list, QByteArray(), 256);
                                 fillBare(bare, kBareLines, lines, newest, 0);
                                 for (QStandardItemModel* model : {&list, &lines}) {
                                     auto* view = new QTreeView(&w);
                                     view->setRootIsDecorated(false);
                                     view->setModel(model);
                                     layout->addWidget(view);
                                 }
                                 w.resize(1180, 700);
                                 paint(w);
                             },
                             CLOCK_THREAD_CPUTIME_ID),
                         "plain Qt view");
    };
    if (openingOnly) {
        openTheBrowser();
        const QByteArray scale = sizes.invoices % 1000000 == 0 ? QByteArray::number(sizes.invoices / 1000000) + "M"
                                                               : QByteArray::number(sizes.invoices);
        {
            // Memory once the first screen is shown and counted, and after every invoice has been
            // passed on the way down the list; beside it the same pages read by key, bare.
            const double beforeOpening = bench::residentMegabytes();
            IssuedInvoiceBrowser w(database, BrowserSetup());
            paint(w);
            waitUntilCounted(w);
            // The first screen as the operator sees it once the count has come: the view has laid
            // out every row (its own item per row) to place the scroll bar.
            w.grab();
            auto* list = w.findChild<QTreeView*>(QStringLiteral("ListView1"));
            const double firstScreen = bench::residentMegabytes();
            QElapsedTimer walk;
            walk.start();
            bench::scrollToTheEnd(list);
            const double walkMs = double(walk.nsecsElapsed()) / 1e6;
            const double atTheEnd = bench::residentMegabytes();
            const double bareBefore = bench::residentMegabytes();
            std::printf("  memory %.1f MB before opening the browser\n", beforeOpening);
            walk.restart();
            readAll(bare, kBareCount);
            bench::readAllByKey(bare, kBareFirstListPage, kBareNextListPage, kListValueColumn, 0, 256);
            const double bareMs = double(walk.nsecsElapsed()) / 1e6;
            std::printf("%-36s first screen %.1f MB, at the end %.1f MB: %+.1f MB (bare SQLite %+.1f MB); "
                        "the walk %.0f ms, bare %.0f ms\n",
                        QByteArray("browser memory after scrolling " + scale).constData(), firstScreen, atTheEnd,
                        atTheEnd - firstScreen, bench::residentMegabytes() - bareBefore, walkMs, bareMs);
        }
        const InvoiceQuery invoices(database);
        for (const Qt::SortOrder direction : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // The first page by the buyers' names: ascending, the invoices naming no buyer stand
            // first and are looked for at once; descending, they stand last.
            const InvoiceOrder byBuyer = ListOrder<InvoiceColumn>{InvoiceColumn::BuyerName, direction};
            const QByteArray name = "browser sorted by buyer name, first page at " + scale +
                                    (direction == Qt::AscendingOrder ? "" : ", descending");
            const auto ours = [&] { invoices.listPage(InvoiceFilter(), byBuyer, ListSeek::start(), 256); };
            const auto bareSide = [&] {
                if (direction == Qt::AscendingOrder)
                    bareFirstPageByBuyer(bare, 256);
                else
                    readAll(bare, kBareFirstByBuyerDescending);
            };
            bench::reportCpu(name.constData(), bench::cpuMillisSideBySide(10, ours, bareSide), "bare SQLite");
            std::printf("  wall time %.2f ms/op, bare %.2f ms/op\n", millisPerOp(10, [&](int) { ours(); }),
                        millisPerOp(10, [&](int) { bareSide(); }));
        }
        {
            // A month of invoices: the count, the first page and the sums.
            InvoiceFilter month;
            month.from = QDate(2026, 3, 1);
            month.to = QDate(2026, 3, 31);
            bench::report(QByteArray("query one month at " + scale).constData(),
                          millisPerOp(3,
                                      [&](int) {
                                          invoices.count(month);
                                          invoices.listPage(month, InvoiceOrder(), ListSeek::start(), 256);
                                          invoices.sums(month);
                                      }),
                          millisPerOp(3, [&](int) {
                              readAll(bare, kBareMonthCount);
                              readAll(bare, kBareMonthPage);
                              readAll(bare, kBareMonthSums);
                          }));
        }
        return 0;
    }

    openTheBrowser();

    {
        // Every invoice passed on the way down the list, against the same pages read by key, bare.
        const double before = bench::residentMegabytes();
        double after = 0;
        bench::report("browser scrolled to the end",
               millisPerOp(3,
                           [&](int) {
                               IssuedInvoiceBrowser w(database, BrowserSetup());
                               paint(w);
                               waitUntilCounted(w); // until then the list holds only the rows read
                               bench::scrollToTheEnd(w.findChild<QTreeView*>(QStringLiteral("ListView1")));
                               after = qMax(after, bench::residentMegabytes());
                           }),
               millisPerOp(3, [&](int) {
                   readAll(bare, kBareCount);
                   bench::readAllByKey(bare, kBareFirstListPage, kBareNextListPage, kListValueColumn, 0, 256);
               }));
        std::printf("  memory %.1f MB before opening, at most %.1f MB at the end of the list\n", before,
                    after);
    }

    {
        // The same in the order of the buyers' names, looked up by each invoice's key.
        bench::report("browser sorted by buyer name, scrolled to the end",
               millisPerOp(3,
                           [&](int) {
                               IssuedInvoiceBrowser w(database, BrowserSetup());
                               paint(w);
                               waitUntilCounted(w);
                               auto* list = w.findChild<QTreeView*>(QStringLiteral("ListView1"));
                               list->header()->setSortIndicator(int(InvoiceColumn::BuyerName),
                                                                Qt::AscendingOrder);
                               bench::scrollToTheEnd(list);
                           }),
               millisPerOp(3, [&](int) {
                   readAll(bare, kBareCount);
                   readAll(bare, kBareNoBuyer);
                   bench::readAllByKey(bare, kBareFirstByBuyer, kBareNextByBuyer, kListValueColumn, 0, 256);
               }));
        // A page read at any depth costs the same; where the invoices naming no buyer stand (first
        // ascending, last descending), the page that reaches them looks for them once.
        const InvoiceQuery invoices(database);
        for (const Qt::SortOrder direction : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const InvoiceOrder byBuyer = ListOrder<InvoiceColumn>{InvoiceColumn::BuyerName, direction};
            const QVector<ListSeek> points = invoices.seekPoints(InvoiceFilter(), byBuyer, 256).value();
            const auto pageMs = [&](const ListSeek& seek) {
                return millisPerOp(10, [&](int) { invoices.listPage(InvoiceFilter(), byBuyer, seek, 256); });
            };
            std::printf(
                "  a page of 256, %s: the first %.2f ms, one in the middle %.2f ms, the last %.2f ms\n",
                direction == Qt::AscendingOrder ? "ascending" : "descending", pageMs(ListSeek::start()),
                pageMs(points.value(points.size() / 2)), pageMs(ListSeek::end()));
        }
    }

    {
        IssuedInvoiceBrowser w(database, BrowserSetup());
        paint(w);
        w.findChild<QCheckBox*>(QStringLiteral("Check2"))->setChecked(false);
        w.findChild<QDateEdit*>(QStringLiteral("StartTime"))->setDate(QDate(2026, 3, 1));
        w.findChild<QDateEdit*>(QStringLiteral("OverTime"))->setDate(QDate(2026, 3, 31));
        auto* query = w.findChild<QPushButton*>(QStringLiteral("Command2"));
        bench::report("query one month (window)",
               millisPerOp(10,
                           [&](int) {
                               query->click();
                               w.grab();
                           }),
               millisPerOp(10, [&](int) {
                   readAll(bare, kBareMonthCount);
                   readAll(bare, kBareMonthPage);
                   readAll(bare, kBareMonthSums);
               }));
    }

    {
        // What the operator waits for after the last key: the typing pause, the list read under part
        // of a number and painted, then its sums. Each run types another part than the run before (the
        // warm-up run included), one that more invoices hold: every generated invoice has the same
        // amounts, so only a change in their count changes the sums line.
        IssuedInvoiceBrowser w(database, BrowserSetup());
        paint(w);
        w.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
        auto* number = w.findChild<QLineEdit*>(QStringLiteral("发票号"));
        auto* summary = w.findChild<QLabel*>(QStringLiteral("Label6"));
        auto* list = w.findChild<QTreeView*>(QStringLiteral("ListView1"));
        int readings = 0;
        QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&readings] { ++readings; });
        const QStringList typed{QStringLiteral("1234"), QStringLiteral("567")};
        int runs = 0;
        bool late = false;
        double listMs = 0;
        const double sumsMs = millisPerOp(10, [&](int) {
            if (late)
                return;
            QElapsedTimer sinceKey;
            sinceKey.start();
            const QString text = typed.at(runs++ % typed.size());
            const int readingsBefore = readings;
            const QString sumsBefore = summary->text();
            number->setText(text);
            emit number->textEdited(text);
            late = !waitUntil([&] { return readings > readingsBefore; });
            w.grab();
            listMs += double(sinceKey.nsecsElapsed()) / 1e6;
            late = late || !waitUntil([&] { return summary->text() != sumsBefore; });
        });
        if (late) {
            std::printf("list after the last key (window): no list or no sums within %d ms\n", kPatienceMs);
            return 1;
        }
        // The pause belongs to both sides: the least any list that waits for typing to pause can do.
        bench::report("list after the last key (window)", listMs / runs,
               InvoiceSearchBox::kTypingPauseMs + millisPerOp(10, [&](int) {
                   readAll(bare, kBareNumberPartCount);
                   readAll(bare, kBareNumberPartPage);
               }));
        std::printf("  pause %d ms included; list and its sums after the last key: %.2f ms\n",
                    InvoiceSearchBox::kTypingPauseMs, sumsMs);
    }

    {
        IssuedInvoiceBrowser w(database, BrowserSetup());
        paint(w);
        waitUntilCounted(w); // a sort keeps the count the list was given
        QHeaderView* header = w.findChild<QTreeView*>(QStringLiteral("ListView1"))->header();
        bench::report("sort by buyer name (window)",
               millisPerOp(10,
                           [&](int i) {
                               header->setSortIndicator(int(InvoiceColumn::BuyerName),
                                                        i % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
                               w.grab();
                           }),
               millisPerOp(10, [&](int) { readAll(bare, kBareBuyerNamePage); }));
    }

    const InvoiceQuery invoices(database);
    bench::report("sums of every invoice", millisPerOp(10, [&](int) { invoices.sums(InvoiceFilter()); }),
           millisPerOp(10, [&](int) { readAll(bare, kBareSums); }));

    return 0;
}
