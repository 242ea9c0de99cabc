// Times the statistics on the large database (100,000 invoices, 1,000,000 lines): the table by
// month and rate and the table by buyer, each beside its GROUP BY run bare on SQLite, and the
// window 统计分析 from its construction until its first table is on screen.
#include "benchtiming.h"
#include "generator.h"

#include "stats/statstable.h"
#include "stats/statswindow.h"
#include "store/database.h"
#include "store/statsqueries.h"

#include <QApplication>
#include <QEventLoop>
#include <cstdio>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::readAll;
using bench::report;

namespace {

// A statement the store builds, run bare with its bound values (dates and names are all text).
qsizetype readBare(sqlite3* bare, const QString& statement, const QVariantList& values) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(bare, statement.toUtf8().constData(), -1, &stmt, nullptr);
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray text = values.at(i).toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    qsizetype sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sink += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c))
                        .size();
    }
    sqlite3_finalize(stmt);
    return sink;
}

double bareMillis(sqlite3* bare, const QString& statement, const QVariantList& values) {
    return millisPerOp(3, [&](int) { readBare(bare, statement, values); });
}

bool computes(const Database& db, StatsGrouping grouping, const StatsFilter& filter) {
    const Result<StatsTable> table = statstable::compute(db, grouping, filter);
    if (!table)
        std::fprintf(stderr, "statistics failed: %s\n", qPrintable(table.error()));
    return table.ok();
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
    if (!computes(database, StatsGrouping::Month, StatsFilter()))
        return 1;

    QVariantList values;
    const QString byMonth = StatsQueries::periodStatement(StatsFilter(), StatsPeriod::Month, &values);
    report("statistics by month and rate",
           millisPerOp(3, [&](int) { computes(database, StatsGrouping::Month, StatsFilter()); }),
           bareMillis(bench->bare, byMonth, values));

    values.clear();
    const QString byBuyer = StatsQueries::buyerStatement(StatsFilter(), &values);
    report("statistics by buyer",
           millisPerOp(3, [&](int) { computes(database, StatsGrouping::Buyer, StatsFilter()); }),
           bareMillis(bench->bare, byBuyer, values));

    // The window opens on the current year by month and rate; the generated invoices are all of 2026.
    StatsWindowSetup setup;
    setup.today = QDate(2026, 6, 15);
    setup.saveFolder = bench->folder;
    StatsFilter year;
    year.from = QDate(2026, 1, 1);
    year.to = QDate(2026, 12, 31);
    values.clear();
    const QString yearByMonth = StatsQueries::periodStatement(year, StatsPeriod::Month, &values);
    report("open 统计分析, first table shown",
           millisPerOp(3,
                       [&](int) {
                           StatsWindow w(database, setup);
                           QEventLoop shown;
                           QObject::connect(&w, &StatsWindow::tableShown, &shown, &QEventLoop::quit);
                           w.show();
                           shown.exec();
                           w.grab();
                       }),
           bareMillis(bench->bare, yearByMonth, values));
    return 0;
}
