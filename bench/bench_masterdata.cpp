// Times opening the windows that list a whole table: the line entry window with its goods choice
// (5,000 goods) and the buyer list (10,000 buyers), each beside the same rows read bare on SQLite,
// so the ratio shows what the window adds to the engine's own work.
#include "generator.h"

#include "masterdata/buyerlistdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

double millisPerOp(int repeats, const std::function<void()>& op) {
    op(); // warm the cache and the statements
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeats; ++i)
        op();
    return double(t.nsecsElapsed()) / 1e6 / repeats;
}

// Every row of a statement read into QStrings, the least any Qt caller does with a row.
qsizetype readAll(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    qsizetype sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            sink += QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)).size();
        }
    }
    sqlite3_finalize(stmt);
    return sink;
}

// A window is open when it has been shown and has painted once.
void openAndClose(QDialog& window) {
    window.show();
    QCoreApplication::processEvents();
    window.grab();
    window.close();
}

void report(const char* name, double ours, double bare) {
    std::printf("%-34s %9.2f ms/op   bare SQLite %9.2f ms/op   ratio %6.2f\n", name, ours, bare, ours / bare);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    const BenchSizes sizes;
    const QString path = generateBenchDatabase(folder, sizes);
    if (path.isEmpty())
        return 1;

    sqlite3* bare = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    Result<std::shared_ptr<Database>> db = Database::open(path);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    std::printf("database: %s (%d goods, %d buyers, %d sellers)\n", qPrintable(path), sizes.goods,
                sizes.buyers, sizes.sellers);
    const QString invoice = benchInvoiceNumber(1);

    report("line entry window (5,000 goods)",
           millisPerOp(10,
                       [&] {
                           LineEntryDialog w(*db.value(), invoice);
                           openAndClose(w);
                       }),
           millisPerOp(10, [&] { readAll(bare, "SELECT * FROM 商品信息 ORDER BY ID"); }));

    report("buyer list (10,000 buyers)",
           millisPerOp(10,
                       [&] {
                           BuyerListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&] { readAll(bare, "SELECT * FROM 购货单位 ORDER BY ID"); }));

    report("seller list (10,000 sellers)",
           millisPerOp(10,
                       [&] {
                           SellerListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&] { readAll(bare, "SELECT * FROM 销货单位 ORDER BY ID"); }));

    sqlite3_close(bare);
    return 0;
}
