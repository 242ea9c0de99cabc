// Times opening the windows that list a whole table: the line entry window with its goods choice
// (5,000 goods) and the buyer, seller and goods lists, each beside the whole table read bare on
// SQLite. The lists read their rows in pages as they scroll, so opening one costs a count and one
// page; "scrolled to the end" passes every row and reads every page, the work the whole table costs
// the list, beside the same pages read by key bare.
#include "benchscroll.h"
#include "benchtiming.h"
#include "generator.h"

#include "masterdata/buyerlistdialog.h"
#include "masterdata/goodslistdialog.h"
#include "masterdata/sellerlistdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::readAll;
using bench::report;

namespace {

// A window is open when it has been shown and has painted once.
void openAndClose(QDialog& window) {
    window.show();
    QCoreApplication::processEvents();
    window.grab();
    window.close();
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
    Result<std::shared_ptr<Database>> db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    std::printf("database: %s (%d goods, %d buyers, %d sellers)\n", qPrintable(path), sizes.goods,
                sizes.buyers, sizes.sellers);
    const QString invoice = benchInvoiceNumber(1);

    // In CPU time, the window and the bare read taken in turn: the machine may be busy.
    bench::reportCpu("line entry window (5,000 goods)",
                     bench::cpuMillisSideBySide(
                         15,
                         [&] {
                             LineEntryDialog w(*db.value(), invoice);
                             openAndClose(w);
                         },
                         [&] { readAll(bare, "SELECT * FROM 商品信息 ORDER BY ID"); }),
                     "bare SQLite");

    report("buyer list (10,000 buyers)",
           millisPerOp(10,
                       [&](int) {
                           BuyerListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 购货单位 ORDER BY ID"); }));

    report("seller list (10,000 sellers)",
           millisPerOp(10,
                       [&](int) {
                           SellerListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 销货单位 ORDER BY ID"); }));

    report("goods list (5,000 goods)",
           millisPerOp(10,
                       [&](int) {
                           GoodsListDialog w(*db.value());
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 商品信息 ORDER BY ID"); }));

    // Every buyer's row passed on the way down, against every page read by key, bare.
    report("buyer list scrolled to the end",
           millisPerOp(10,
                       [&](int) {
                           BuyerListDialog w(*db.value());
                           w.show();
                           bench::scrollToTheEnd(w.list());
                           w.close();
                       }),
           millisPerOp(10, [&](int) {
               readAll(bare, "SELECT count(*) FROM 购货单位");
               bench::readAllByKey(bare, "SELECT *, ID FROM 购货单位 ORDER BY ID LIMIT ?1",
                                   "SELECT *, ID FROM 购货单位 WHERE ID > ?2 ORDER BY ID LIMIT ?3", 0, 0,
                                   256);
           }));

    sqlite3_close(bare);
    return 0;
}
