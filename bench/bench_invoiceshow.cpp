// Times the main window's view of one invoice on the large database (100,000 invoices, 10,000
// buyers and 10,000 sellers): header, cipher area, lines, totals, capitals and both party name
// lists filled anew. Beside it, the same rows read bare on SQLite, so the ratio shows what the
// window adds to the engine's own work.
#include "benchtiming.h"
#include "generator.h"

#include "codes/randomsource.h"
#include "store/database.h"
#include "ui/scripteddialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::readAll;
using bench::report;

namespace {} // namespace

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
    auto db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    sqlite3* bare = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);

    ScriptedDialogs quiet; // a database message would otherwise wait for a click
    hemlun::ClockRandomSource random;
    QElapsedTimer startup;
    startup.start();
    MainWindow window(**db, random, WorkbenchSetup{folder, QString(), QString()});
    const double created = double(startup.nsecsElapsed()) / 1e6;
    window.show();
    QCoreApplication::processEvents();

    QRandomGenerator rng(11);
    QVector<QString> numbers;
    for (int i = 0; i < 200; ++i)
        numbers << benchInvoiceNumber(1 + int(rng.bounded(sizes.invoices)));
    auto number = [&](int i) { return numbers[i % numbers.size()]; };

    std::printf("database: %s (%d invoices, %d buyers, %d sellers)\n", qPrintable(path), sizes.invoices,
                sizes.buyers, sizes.sellers);
    std::printf("%-36s %8.2f ms\n", "main window created, latest shown", created);

    // The rows one view reads: header, template folder, both name lists, both parties, cipher, lines.
    auto bareView = [&](int i) {
        const QByteArray n = number(i).toUtf8();
        readAll(bare, "SELECT * FROM 主信息 WHERE 发票号 = ? ORDER BY ID LIMIT 1", n);
        readAll(bare, "SELECT 模板名称 FROM 模板路径 WHERE 是否选择 = '1'");
        readAll(bare, "SELECT ID, G_名称 FROM 购货单位 ORDER BY ID DESC");
        readAll(bare, "SELECT ID, X_名称 FROM 销货单位 ORDER BY ID DESC");
        readAll(bare, "SELECT * FROM 购货单位 WHERE ID = 1");
        readAll(bare, "SELECT * FROM 销货单位 WHERE ID = 1");
        readAll(bare, "SELECT * FROM 密码区 WHERE 发票号 = ? LIMIT 1", n);
        readAll(bare, "SELECT * FROM 开出商品明细 WHERE 发票号 = ? ORDER BY ID", n);
    };
    const double bareMs = millisPerOp(50, bareView);

    report("view an invoice",
           millisPerOp(50, [&](int i) { window.form().viewInvoice(number(i)); }), bareMs);
    report("view an invoice and paint it",
           millisPerOp(50,
                       [&](int i) {
                           window.form().viewInvoice(number(i));
                           window.grab();
                       }),
           bareMs);
    report("reload the shown invoice", millisPerOp(50, [&](int) { window.form().reload(); }), bareMs);
    report("next invoice (the 下一条 button)",
           millisPerOp(50,
                       [&](int i) {
                           if (i % 100 == 0)
                               window.form().viewInvoice(number(i));
                           QMetaObject::invokeMethod(window.findChild<QObject*>(QStringLiteral("下一条")),
                                                     "click");
                       }),
           bareMs);
    window.form().setChanged(false);
    sqlite3_close(bare);
    return 0;
}
