// Times the data check on the large database (100,000 invoices, 1,000,000 lines, 10,000 buyers and
// sellers, 5,000 goods): the whole check, and the window 数据检查 until its list is painted, each
// beside the same statements run bare on SQLite. The generated taxpayer numbers carry no valid
// check character, so nearly every party is a finding: the findings' own cost is part of the figure.
#include "benchtiming.h"
#include "generator.h"

#include "check/datacheck.h"
#include "check/datacheckwindow.h"
#include "store/checkqueries.h"
#include "store/database.h"
#include "store/sqldialect.h"

#include <QApplication>
#include <cstdio>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::readAll;
using bench::report;

namespace {

// The check's statements (as the bench database's engine is given them) and the reads of the
// parties and goods it checks, bare.
void checkBare(sqlite3* bare, const QStringList& checkStatements) {
    for (const QString& statement : checkStatements)
        readAll(bare, statement.toUtf8().constData());
    readAll(bare, "SELECT ID,G_名称,G_识别号,G_地址电话,G_开户行 FROM 购货单位 ORDER BY ID");
    readAll(
        bare,
        "SELECT ID,X_名称,X_识别号,X_地址电话,X_开户行,X_收款人,X_复核,X_开票人 FROM 销货单位 ORDER BY ID");
    readAll(bare, "SELECT ID,商品名称,规格型号,单位,含税单价,不含税单价,税率 FROM 商品信息 ORDER BY ID");
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchSizes sizes;
    const std::unique_ptr<BenchDatabase> bench = openBenchDatabase(argc, argv, sizes);
    if (!bench)
        return 1;
    const Database& database = *bench->db;
    std::printf("database: %s (%d invoices, %d lines)\n", qPrintable(bench->path), sizes.invoices,
                sizes.invoices * sizes.linesPerInvoice);

    const Result<QVector<datacheck::Finding>> findings = datacheck::run(database);
    if (!findings) {
        std::fprintf(stderr, "check failed: %s\n", qPrintable(findings.error()));
        return 1;
    }
    std::printf("  %lld findings\n", static_cast<long long>(findings->size()));
    const QStringList checkStatements = CheckQueries::readStatements(dialectOf(database.connection()));

    report("the whole check", millisPerOp(3, [&](int) { datacheck::run(database); }),
           millisPerOp(3, [&](int) { checkBare(bench->bare, checkStatements); }));

    report("open 数据检查, list painted",
           millisPerOp(3,
                       [&](int) {
                           DataCheckWindow w(database, bench->folder, bench->folder);
                           w.show();
                           QCoreApplication::processEvents();
                           w.grab();
                       }),
           millisPerOp(3, [&](int) { checkBare(bench->bare, checkStatements); }));
    return 0;
}
