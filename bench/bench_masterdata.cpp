// Times opening the windows that list a whole table: the line entry window with its goods choice
// (5,000 goods) and the buyer list (10,000 buyers), each beside the same rows read bare on SQLite,
// so the ratio shows what the window adds to the engine's own work.
#include "benchtiming.h"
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
                       [&](int) {
                           LineEntryDialog w(*db.value(), invoice);
                           openAndClose(w);
                       }),
           millisPerOp(10, [&](int) { readAll(bare, "SELECT * FROM 商品信息 ORDER BY ID"); }));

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

    sqlite3_close(bare);
    return 0;
}
