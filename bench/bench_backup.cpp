// Times a backup and a restore of the large database beside SQLite's own `.backup` (the sqlite3
// shell) and the bare online-backup API, so the ratio shows what the checks and the manifest cost.
// Wall time and CPU time are both shown: on a shared machine CPU time is the steadier measure.
#include "benchtiming.h"
#include "generator.h"

#include "app/datafolder.h"
#include "exchange/backup.h"
#include "exchange/restore.h"
#include "store/database.h"
#include "store/sqlite/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// The bare online backup of `from` into `to`, in one step.
void bareBackup(const QString& from, const QString& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(to).constData(), &target);
    sqlite3_backup* b = sqlite3_backup_init(target, "main", source, "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(target);
    sqlite3_close(source);
}

// CPU milliseconds used so far by this process and by its finished children.
double cpuMillis() {
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    return total;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Wall and CPU milliseconds per run of `op`, after a run that warms the caches.
Timing timed(int repeats, const std::function<void()>& op) {
    op();
    const double cpu = cpuMillis();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < repeats; ++i)
        op();
    return {double(wall.nsecsElapsed()) / 1e6 / repeats, (cpuMillis() - cpu) / repeats};
}

void report(const char* name, const Timing& ours, const Timing& bare) {
    bench::report(name, ours.wall, bare.wall);
    std::printf("%-36s %8.2f ms/op   bare SQLite %8.2f ms/op   ratio %6.2f   (CPU time)\n", "", ours.cpu,
                bare.cpu, ours.cpu / bare.cpu);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    const QString generated = generateBenchDatabase(folder, BenchSizes());
    if (generated.isEmpty())
        return 1;
    // A data folder of its own: the restore writes into it, and other benchmarks share the generated one.
    QTemporaryDir out; // on the same file system as /tmp, like the generated database
    const QString data = out.filePath(QStringLiteral("data"));
    datafolder::seed(data);
    const QString path = QDir(data).filePath(datafolder::kDatabaseFile);
    bareBackup(generated, path);
    auto db = Database::open(ConnectionDescription::sqliteFile(path));
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    std::printf("database: %s (%.1f MB)\n", qPrintable(path), double(QFileInfo(path).size()) / (1 << 20));

    int n = 0;
    const auto fresh = [&] {
        const QString folder = out.filePath(QStringLiteral("b%1").arg(++n));
        QDir().mkpath(folder);
        return folder;
    };
    constexpr int repeats = 2;

    const Timing ours = timed(repeats, [&] {
        BackupJob r;
        r.dataFolder = data;
        r.folder = fresh();
        r.programVersion = QStringLiteral("bench");
        r.time = QDateTime::currentDateTime();
        const BackupOutcome o = backup::make(**db, r);
        if (!o.ok())
            qFatal("backup failed: %s", qPrintable(o.error));
    });
    const Timing bareApi = timed(repeats, [&] { bareBackup(path, QDir(fresh()).filePath("DataBase.mdb")); });
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const Timing shellBackup = shell.isEmpty() ? Timing{} : timed(repeats, [&] {
        const QString to = QDir(fresh()).filePath(QStringLiteral("DataBase.mdb"));
        QProcess::execute(shell, {path, QStringLiteral(".backup '%1'").arg(to)});
    });
    const Timing check = timed(repeats, [&] {
        snapshot::Inspection inspection;
        snapshot::inspect(path, &inspection);
    });

    if (!shell.isEmpty())
        report("backup vs sqlite3 .backup", ours, shellBackup);
    report("backup vs bare backup API", ours, bareApi);
    report("its check vs bare backup API", check, bareApi);

    // A restore checks the backup and keeps a safety copy first, so it costs about two backups and
    // a replace.
    const QString source = out.filePath(QStringLiteral("b1"));
    const Timing restored = timed(1, [&] {
        BackupJob r;
        r.dataFolder = data;
        r.folder = source;
        r.programVersion = QStringLiteral("bench");
        r.time = QDateTime::currentDateTime();
        const BackupOutcome o = restore::run(**db, r);
        if (!o.ok())
            qFatal("restore failed: %s", qPrintable(o.error));
        QDir(o.safetyCopy).removeRecursively();
    });
    const Timing bareRestore = timed(1, [&] { bareBackup(QDir(source).filePath("DataBase.mdb"), path); });
    report("restore vs bare backup API", restored, bareRestore);
    return 0;
}
