// Times the issued invoice browser with its 状态 column and status filter on the large database
// (100,000 invoices, one in twenty voided, one in a hundred red-letter): the first screen with the status of
// every row, the first screen under each status of the filter, the sums under it, and a page at the top, in
// the middle and at the end of the filtered list; beside each the same statements run bare on SQLite. The
// marks and links are made once in a database of its own, so the other benchmarks keep theirs as generated.
#include "benchscroll.h"
#include "benchtiming.h"
#include "generator.h"

#include "browser/issuedinvoicebrowser.h"
#include "store/database.h"
#include "store/invoicequery.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdio>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::readAll;

namespace {

// Every twentieth invoice voided.
constexpr int kVoidedEvery = 20;
// Every hundredth invoice, none of them voided, a red-letter one.
constexpr int kRedLetterEvery = 100;

#define BARE_VOIDED "EXISTS (SELECT 1 FROM 作废发票 vm WHERE vm.发票号 = 主信息.发票号)"
#define BARE_RED_LETTER "EXISTS (SELECT 1 FROM 红字发票 rl WHERE rl.发票号 = 主信息.发票号)"

// The list's rows with their parties' names and their status, then the number the next page
// seeks from.
#define BARE_STATUS_COLUMNS                                                                                                                  \
    "SELECT "                                                                                                                                \
    "ID,发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,X_收款人,X_复核," \
    "X_开票人,X_备注1,X_备注2,X_备注3,X_备注4, (SELECT X_名称 FROM 销货单位 WHERE 销货单位.ID = "                       \
    "CAST(主信息.销货ID AS INTEGER)), (SELECT G_名称 FROM 购货单位 WHERE 购货单位.ID = "                                      \
    "CAST(主信息.购货ID AS INTEGER)), CASE WHEN " BARE_VOIDED " THEN 1 WHEN " BARE_RED_LETTER                                                \
    " THEN 2 ELSE 0 END, 发票号 FROM 主信息 "
constexpr int kValueColumn = 21;
#define BARE_ORDER " ORDER BY 发票号 DESC, ID DESC LIMIT "
#define BARE_SEEK " 发票号 <= ?1 AND (发票号 < ?1 OR ID < ?2)"

// The first page with every status.
const char* const kBareFirstPage = BARE_STATUS_COLUMNS BARE_ORDER "?1";
const char* const kBareLines = "SELECT * FROM 开出商品明细 WHERE 发票号 = ? ORDER BY ID";

// One status of the filter: its condition, and the statements of its list bare.
struct Filtered {
    const char* name;
    InvoiceStatus status;
    const char* count;
    const char* firstPage;
    const char* nextPage;
    const char* sums;
};

#define BARE_SUMS                                                                                            \
    "SELECT count(*), sum(CASE WHEN " BARE_VOIDED " THEN NULL ELSE hemlun_cents(不含税总额) END), "     \
    "sum(CASE WHEN " BARE_VOIDED " THEN NULL ELSE hemlun_cents(总税额) END), sum(CASE WHEN " BARE_VOIDED     \
    " THEN NULL ELSE hemlun_cents(总金额) END), sum(CASE WHEN " BARE_VOIDED                                  \
    " THEN 1 ELSE 0 END) FROM 主信息 "
#define FILTERED(label, status, condition)                                                                   \
    Filtered {                                                                                               \
        label, status, "SELECT count(*) FROM 主信息 WHERE " condition,                                       \
            BARE_STATUS_COLUMNS "WHERE " condition BARE_ORDER "?1",                                          \
            BARE_STATUS_COLUMNS "WHERE " condition " AND" BARE_SEEK BARE_ORDER "?3",                         \
            BARE_SUMS "WHERE " condition                                                                     \
    }
const Filtered kFilters[] = {
    FILTERED("正常", InvoiceStatus::Normal, "NOT " BARE_VOIDED " AND NOT " BARE_RED_LETTER),
    FILTERED("作废", InvoiceStatus::Voided, BARE_VOIDED),
    FILTERED("红字", InvoiceStatus::RedLetter, BARE_RED_LETTER " AND NOT " BARE_VOIDED)};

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

// The first page read bare, `limit` bound.
qsizetype readFirstPage(sqlite3* db, const char* sql, int limit) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, limit);
    qsizetype sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sink += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c))
                        .size();
    sqlite3_finalize(stmt);
    return sink;
}

// The marks and links, made once: the database is the generated one in a folder of its own.
bool markStatuses(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const QByteArray mark =
        QByteArray("INSERT INTO 作废发票(发票号,作废原因,作废账户,作废工作站,作废时间) "
                   "SELECT 发票号,'打印错误','bench','bench','2026-03-01T09:00:00' FROM 主信息 "
                   "WHERE ID % ") +
        QByteArray::number(kVoidedEvery) +
        " = 0 AND NOT EXISTS (SELECT 1 FROM 作废发票 WHERE 作废发票.发票号 = 主信息.发票号)";
    const QByteArray link =
        QByteArray("INSERT INTO 红字发票(发票号,原发票代码,原发票号,红字信息表编号) "
                   "SELECT 发票号,地区代码,'00000001','4403012612000001' FROM 主信息 WHERE ID % ") +
        QByteArray::number(kRedLetterEvery) + " = " + QByteArray::number(kRedLetterEvery / 2) +
        " AND NOT EXISTS (SELECT 1 FROM 红字发票 WHERE 红字发票.发票号 = 主信息.发票号)";
    const bool done = sqlite3_exec(db, mark.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, link.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

void paint(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    window.grab();
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The folder of its own: the first argument, or /tmp/hemlun-bench-status.
    QByteArray folder = argc > 1 ? QByteArray(argv[1])
                                 : QDir::temp().filePath(QStringLiteral("hemlun-bench-status")).toLocal8Bit();
    char* args[] = {argv[0], folder.data()};
    BenchSizes sizes;
    {
        const std::unique_ptr<BenchDatabase> generated = openBenchDatabase(2, args, sizes);
        if (!generated || !markStatuses(generated->path)) {
            std::fprintf(stderr,
                         "bench_browserstatus: the voided and red-letter invoices could not be marked\n");
            return 1;
        }
    }
    const std::unique_ptr<BenchDatabase> bench = openBenchDatabase(2, args, sizes);
    if (!bench)
        return 1;
    const Database& database = *bench->db;
    sqlite3* bare = bench->bare;
    std::printf("database: %s (%d invoices, one in %d voided, one in %d red-letter)\n",
                qPrintable(bench->path), sizes.invoices, kVoidedEvery, kRedLetterEvery);

    // The least a Qt window showing the same first screen does: the first page of the list with its
    // parties' names and status and the lines of its first invoice, read bare into Qt's own item
    // models, shown in two plain tree views and painted; made anew, or read again into a window
    // already shown, as a query does.
    struct PlainScreen {
        QWidget window;
        QStandardItemModel list, lines;
        explicit PlainScreen() {
            auto* layout = new QVBoxLayout(&window);
            for (QStandardItemModel* model : {&list, &lines}) {
                auto* view = new QTreeView(&window);
                view->setRootIsDecorated(false);
                view->setModel(model);
                layout->addWidget(view);
            }
            window.resize(1180, 700);
        }
        void show(sqlite3* db, const char* firstPage) {
            list.clear();
            lines.clear();
            fillBare(db, firstPage, list, QByteArray(), 256);
            fillBare(db, kBareLines, lines, list.item(0, 1)->text().toUtf8(), 0);
            paint(window);
        }
    };
    const auto plainFirstScreen = [&](const char* firstPage) { PlainScreen().show(bare, firstPage); };

    // The first screen with the 状态 of every row, the window's thread alone (the count and sums
    // come apart, timed below).
    bench::reportCpu("browser with 状态, first screen",
                     bench::cpuMillisSideBySide(
                         10,
                         [&] {
                             IssuedInvoiceBrowser w(database, BrowserSetup());
                             paint(w);
                         },
                         [&] { plainFirstScreen(kBareFirstPage); }, CLOCK_THREAD_CPUTIME_ID),
                     "plain Qt view");

    const InvoiceQuery invoices(database);
    for (const Filtered& filtered : kFilters) {
        const QByteArray name(filtered.name);
        InvoiceFilter filter;
        filter.status = filtered.status;
        {
            // The filter chosen and 查询: the list's first page read and painted with the lines of its
            // first invoice, the window's thread alone; its count and sums come apart.
            IssuedInvoiceBrowser w(database, BrowserSetup());
            paint(w);
            w.findChild<QComboBox*>(QStringLiteral("状态"))->setCurrentText(QString::fromUtf8(filtered.name));
            auto* query = w.findChild<QPushButton*>(QStringLiteral("Command2"));
            PlainScreen plain;
            plain.show(bare, kBareFirstPage);
            bench::reportCpu(QByteArray("filter " + name + ", first screen").constData(),
                             bench::cpuMillisSideBySide(
                                 10,
                                 [&] {
                                     query->click();
                                     w.grab();
                                 },
                                 [&] { plain.show(bare, filtered.firstPage); }, CLOCK_THREAD_CPUTIME_ID),
                             "plain Qt view");
        }
        bench::report(QByteArray("filter " + name + ", count and sums").constData(),
                      millisPerOp(5,
                                  [&](int) {
                                      invoices.count(filter);
                                      invoices.sums(filter);
                                  }),
                      millisPerOp(5, [&](int) {
                          readAll(bare, filtered.count);
                          readAll(bare, filtered.sums);
                      }));
        // Scrolling stays linear: a page costs the same at the top, in the middle and at the end.
        const QVector<ListSeek> points = invoices.seekPoints(filter, InvoiceOrder(), 256).value();
        const auto pageMs = [&](const ListSeek& seek) {
            return millisPerOp(10, [&](int) { invoices.listPage(filter, InvoiceOrder(), seek, 256); });
        };
        std::printf("  a page of 256: the first %.2f ms, one in the middle %.2f ms, the last %.2f ms; "
                    "bare first page %.2f ms\n",
                    pageMs(ListSeek::start()), pageMs(points.value(points.size() / 2)),
                    pageMs(ListSeek::end()),
                    millisPerOp(10, [&](int) { readFirstPage(bare, filtered.firstPage, 256); }));
        bench::report(QByteArray("filter " + name + ", every page").constData(),
                      millisPerOp(3,
                                  [&](int) {
                                      ListSeek seek = ListSeek::start();
                                      for (;;) {
                                          const QVector<SeekRow<InvoiceListRow>> page =
                                              invoices.listPage(filter, InvoiceOrder(), seek, 256).value();
                                          if (page.size() < 256)
                                              break;
                                          seek = ListSeek::after(page.last().value, page.last().record.id);
                                      }
                                  }),
                      millisPerOp(3, [&](int) {
                          bench::readAllByKey(bare, filtered.firstPage, filtered.nextPage, kValueColumn, 0,
                                              256);
                      }));
    }
    return 0;
}
