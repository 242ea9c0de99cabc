// Times the main window's view of one invoice on the large database (100,000 invoices, 10,000
// buyers and 10,000 sellers): header, cipher area, lines, both parties, totals and capitals. Beside
// it, the same rows read bare on SQLite (each statement prepared once, every value read into a
// QString, as the window shows them), so the ratio shows what the window adds to the engine's own
// work.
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
using bench::report;

namespace {

// A bare statement prepared once and run again with one value bound; every column of every row
// read into a QString. The first row's columns stay readable until the next run.
class BareStatement {
public:
    BareStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~BareStatement() { sqlite3_finalize(m_stmt); }
    QStringList run(const QVariant& value) {
        sqlite3_reset(m_stmt);
        if (value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(m_stmt, 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(m_stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        QStringList first;
        for (bool firstRow = true; sqlite3_step(m_stmt) == SQLITE_ROW; firstRow = false) {
            for (int c = 0; c < sqlite3_column_count(m_stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                const QString cell = QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, c));
                if (firstRow)
                    first << cell;
            }
        }
        return first;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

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

    // The rows one view reads: the header, its cipher area and lines, and the buyer and seller its
    // keys name (the template folder is read once, not per invoice).
    BareStatement header(bare, "SELECT * FROM 主信息 WHERE 发票号 = ? ORDER BY ID LIMIT 1");
    BareStatement cipher(bare, "SELECT * FROM 密码区 WHERE 发票号 = ? LIMIT 1");
    BareStatement lines(bare, "SELECT * FROM 开出商品明细 WHERE 发票号 = ? ORDER BY ID");
    BareStatement buyer(bare, "SELECT * FROM 购货单位 WHERE ID = ?");
    BareStatement seller(bare, "SELECT * FROM 销货单位 WHERE ID = ?");
    auto bareView = [&](int i) {
        const QString n = number(i);
        const QStringList h = header.run(n);
        cipher.run(n);
        lines.run(n);
        buyer.run(qlonglong(h.value(9).toLongLong())); // 购货ID
        seller.run(qlonglong(h.value(8).toLongLong())); // 销货ID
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
