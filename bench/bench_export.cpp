// Times the export of every invoice of the large database (100,000 invoices, 1,000,000 lines) to a
// workbook, as the command `hemlun export invoices` does it, beside a plain program that writes the
// same workbook with nothing but the sqlite3 C API and zlib (bench_export_bare): the same sheets,
// rows and cells, the sheets' XML byte for byte the same (checked after timing). Both run as
// programs of their own, taken in turn so that a busy machine slows them alike; CPU time of each,
// medians. A second argument sets the number of invoices (a database of its own for each size).
#include "generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// CPU milliseconds of the finished child processes so far.
double childrenCpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs a program to its end; its CPU milliseconds, or −1 when it failed.
double run(const QString& program, const QStringList& arguments) {
    const double before = childrenCpuMillis();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return childrenCpuMillis() - before;
}

QByteArray part(const QString& workbook, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, name});
    unzip.waitForFinished(-1);
    return unzip.readAllStandardOutput();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    BenchSizes sizes;
    if (argc > 2)
        sizes.invoices = QByteArray(argv[2]).toInt();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir::temp().filePath(sizes.invoices == BenchSizes().invoices
                                                                ? QStringLiteral("hemlun-bench")
                                                                : QStringLiteral("hemlun-bench-%1").arg(sizes.invoices));
    const QString database = generateBenchDatabase(folder, sizes);
    if (database.isEmpty())
        return 1;
    std::printf("database: %s (%d invoices, %d lines)\n", qPrintable(database), sizes.invoices,
                sizes.invoices * sizes.linesPerInvoice);
    const QString ours = QDir(folder).filePath(QStringLiteral("bench-export.xlsx"));
    const QString bare = QDir(folder).filePath(QStringLiteral("bench-export-bare.xlsx"));
    const QStringList exportCommand{QStringLiteral("--home"), folder, QStringLiteral("export"),
                                    QStringLiteral("invoices"), QStringLiteral("--xlsx"), ours};

    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 3;
    std::vector<double> program, plain;
    for (int round = 0; round <= rounds; ++round) { // the first round warms the caches
        const double a = run(QStringLiteral(HEMLUN_PROGRAM), exportCommand);
        const double b = run(QStringLiteral(BARE_EXPORT_PROGRAM), {database, bare});
        if (a < 0 || b < 0)
            return 1;
        if (round > 0) {
            program.push_back(a);
            plain.push_back(b);
        }
    }
    std::printf("%-36s %8.2f ms/op   bare C (sqlite3, zlib) %8.2f ms/op   ratio %6.2f   (CPU time)\n",
                "export every invoice to .xlsx", median(program), median(plain), median(program) / median(plain));
    std::printf("  workbook %.1f MB, bare %.1f MB\n", double(QFileInfo(ours).size()) / 1e6,
                double(QFileInfo(bare).size()) / 1e6);

    // The same work to the same output: every sheet's XML byte for byte.
    bool same = true;
    for (int sheet = 1; sheet <= 5; ++sheet) {
        const QString name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet);
        const QByteArray a = part(ours, name);
        const QByteArray b = part(bare, name);
        if (a != b || a.isEmpty()) {
            same = false;
            qsizetype at = 0;
            while (at < std::min(a.size(), b.size()) && a[at] == b[at])
                ++at;
            std::printf("  %s differs at byte %lld: ours …%s… bare …%s…\n", qPrintable(name), qlonglong(at),
                        a.mid(std::max<qsizetype>(0, at - 40), 80).constData(),
                        b.mid(std::max<qsizetype>(0, at - 40), 80).constData());
        }
    }
    std::printf("  sheets' XML %s\n", same ? "byte for byte the same as the bare program's" : "DIFFERS");
    return same ? 0 : 1;
}
