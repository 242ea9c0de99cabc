// Times the statistics on the large database (100,000 invoices, 1,000,000 lines): the table by
// month and rate and the table by buyer, each beside its GROUP BY run bare on SQLite, and the
// window 统计分析 from its construction until its first table is on screen.
#include "benchtiming.h"
#include "generator.h"

#include "stats/statstable.h"
#include "stats/statswindow.h"
#include "store/database.h"
#include "store/sqldialect.h"
#include "store/statsqueries.h"

#include <QApplication>
#include <QEventLoop>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>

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

// The process's processor time (every thread, user and system) in milliseconds: on a machine busy
// with other work it tells what an idle one would take better than the time on the clock.
double cpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Reports `ours` beside `bare`, then the processor time of one run of each.
void reportWithCpu(const char* name, const std::function<void()>& ours, const std::function<void()>& bare) {
    const double cpuBefore = cpuMillis();
    const double oursMs = millisPerOp(3, [&](int) { ours(); });
    const double cpuOurs = (cpuMillis() - cpuBefore) / 4; // the warming run and three timed ones
    const double cpuMiddle = cpuMillis();
    const double bareMs = millisPerOp(3, [&](int) { bare(); });
    const double cpuBare = (cpuMillis() - cpuMiddle) / 4;
    report(name, oursMs, bareMs);
    std::printf("  processor time %8.2f ms/op   bare SQLite %8.2f ms/op\n", cpuOurs, cpuBare);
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
    const QString byMonth = StatsQueries::periodStatement(dialectOf(database.connection()), StatsFilter(),
                                                          StatsPeriod::Month, &values);
    reportWithCpu(
        "statistics by month and rate", [&] { computes(database, StatsGrouping::Month, StatsFilter()); },
        [&] { readBare(bench->bare, byMonth, values); });

    values.clear();
    const QString byBuyer =
        StatsQueries::buyerStatement(dialectOf(database.connection()), StatsFilter(), &values);
    reportWithCpu(
        "statistics by buyer", [&] { computes(database, StatsGrouping::Buyer, StatsFilter()); },
        [&] { readBare(bench->bare, byBuyer, values); });

    // One month of twelve: the invoices of the range are found through the date indexes.
    StatsFilter march;
    march.from = QDate(2026, 3, 1);
    march.to = QDate(2026, 3, 31);
    values.clear();
    const QString marchByMonth =
        StatsQueries::periodStatement(dialectOf(database.connection()), march, StatsPeriod::Month, &values);
    reportWithCpu(
        "statistics by month and rate, March", [&] { computes(database, StatsGrouping::Month, march); },
        [&] { readBare(bench->bare, marchByMonth, values); });

    // The window opens on the current year by month and rate; the generated invoices are all of 2026.
    StatsWindowSetup setup;
    setup.today = QDate(2026, 6, 15);
    setup.saveFolder = bench->folder;
    StatsFilter year;
    year.from = QDate(2026, 1, 1);
    year.to = QDate(2026, 12, 31);
    values.clear();
    const QString yearByMonth =
        StatsQueries::periodStatement(dialectOf(database.connection()), year, StatsPeriod::Month, &values);
    reportWithCpu(
        "open 统计分析, first table shown",
        [&] {
            StatsWindow w(database, setup);
            QEventLoop shown;
            QObject::connect(&w, &StatsWindow::tableShown, &shown, &QEventLoop::quit);
            w.show();
            shown.exec();
            w.grab();
        },
        [&] { readBare(bench->bare, yearByMonth, values); });
    return 0;
}
