// Times a backup and a restore of the large database beside SQLite's own `.backup` (the sqlite3
// shell) and the bare online-backup API, so the ratio shows what the checks and the manifest cost.
// Wall time and CPU time are both shown: on a shared machine CPU time is the steadier measure.
#include "benchtiming.h"
#include "generator.h"

#include "app/datafolder.h"
#include "exchange/backup.h"
#include "exchange/filecopy.h"
#include "exchange/restore.h"
#include "store/database.h"
#include "store/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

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

Timing once(const std::function<void()>& op) {
    const double cpu = cpuMillis();
    QElapsedTimer wall;
    wall.start();
    op();
    return {double(wall.nsecsElapsed()) / 1e6, cpuMillis() - cpu};
}

// `ours` and `bare` run in turn `rounds` times after one warming run each, so that a busy machine
// slows both alike; the medians of wall and CPU time.
std::pair<Timing, Timing> sideBySide(int rounds, const std::function<void()>& ours,
                                     const std::function<void()>& bare) {
    ours();
    bare();
    std::vector<Timing> o, b;
    for (int i = 0; i < rounds; ++i) {
        o.push_back(once(ours));
        b.push_back(once(bare));
    }
    const auto median = [](std::vector<Timing> v) {
        std::vector<double> wall, cpu;
        for (const Timing& t : v) {
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        return Timing{wall[wall.size() / 2], cpu[cpu.size() / 2]};
    };
    return {median(o), median(b)};
}

void report(const char* name, const Timing& ours, const Timing& bare, const char* bareName = "bare SQLite") {
    std::printf("%-36s %8.2f ms/op   %s %8.2f ms/op   ratio %6.2f   (wall time)\n", name, ours.wall, bareName,
                bare.wall, ours.wall / bare.wall);
    std::printf("%-36s %8.2f ms/op   %s %8.2f ms/op   ratio %6.2f   (CPU time)\n", "", ours.cpu, bareName,
                bare.cpu, ours.cpu / bare.cpu);
}

// The files below `folder`, each to be hashed.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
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
    const auto ourBackup = [&](const QString& folder) {
        BackupJob r;
        r.dataFolder = data;
        r.folder = folder;
        r.programVersion = QStringLiteral("bench");
        r.time = QDateTime::currentDateTime();
        if (const Status made = backup::make(**db, r); !made)
            qFatal("backup failed: %s", qPrintable(made.error()));
    };
    QString last;
    const auto checkedBackup = [&] {
        if (!last.isEmpty())
            QDir(last).removeRecursively(); // the disk is not what is measured
        last = fresh();
        ourBackup(last);
    };
    constexpr int rounds = 3;

    // The same work with the tools, in one shell: one sqlite3 process makes the online backup and
    // checks the copy with a 64 MB page cache (as our check reads it), then openssl's SHA-256 (at the
    // processor's SHA extensions) of every file the backup holds.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (!shell.isEmpty() && !openssl.isEmpty()) {
        QString lastTools;
        const auto withTools = [&] {
            if (!lastTools.isEmpty())
                QDir(lastTools).removeRecursively();
            lastTools = fresh();
            const QString to = QDir(lastTools).filePath(QStringLiteral("DataBase.mdb"));
            // The copy, and the other files a backup holds (as ours has them).
            QStringList files = filesBelow(last);
            files.removeAll(QDir(last).filePath(QStringLiteral("DataBase.mdb")));
            QStringList quoted{to};
            quoted += files;
            for (QString& f : quoted)
                f = QLatin1Char('\'') + f + QLatin1Char('\'');
            const QString script =
                QStringLiteral("printf '%s\\n' \".backup '%1'\" \".open '%1'\" 'PRAGMA cache_size = -65536;' "
                               "'PRAGMA integrity_check;' | '%2' '%3' >/dev/null && '%4' dgst -sha256 %5 >/dev/null")
                    .arg(to, shell, path, openssl, quoted.join(QLatin1Char(' ')));
            QProcess tool;
            tool.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
            tool.waitForFinished(-1);
            if (tool.exitCode() != 0)
                qFatal("tools failed: %s", tool.readAllStandardError().constData());
        };
        const auto [ours, tools] = sideBySide(rounds, checkedBackup, withTools);
        report("checked backup vs the same with tools", ours, tools, "sqlite3+openssl");
    }

    const auto [ours, bareApi] = sideBySide(rounds, checkedBackup, [&] {
        bareBackup(path, QDir(fresh()).filePath(QStringLiteral("DataBase.mdb")));
    });
    report("checked backup vs bare backup API", ours, bareApi);
    const Timing check = timed(rounds, [&] { snapshot::inspect(path); });
    report("its check vs bare backup API", check, bareApi);

    // A restore checks the backup (its database and every file against the manifest), keeps a
    // safety copy, then replaces the data. Bare: the backup API from the backup into the database,
    // with the same checks done plainly: integrity_check and a SHA-256 of every file.
    const QString source = fresh();
    ourBackup(source);
    const auto [restored, bareRestore] = sideBySide(
        rounds,
        [&] {
            BackupJob r;
            r.dataFolder = data;
            r.folder = source;
            r.programVersion = QStringLiteral("bench");
            r.time = QDateTime::currentDateTime();
            QString safetyCopy;
            if (const Status restored = restore::run(**db, r, &safetyCopy); !restored)
                qFatal("restore failed: %s", qPrintable(restored.error()));
            QDir(safetyCopy).removeRecursively();
        },
        [&] {
            const QString copy = QDir(source).filePath(QStringLiteral("DataBase.mdb"));
            sqlite3* c = nullptr;
            sqlite3_open_v2(QFile::encodeName(copy).constData(), &c, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(c, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
            sqlite3_close(c);
            for (const QString& file : filesBelow(source))
                filecopy::fingerprint(file);
            bareBackup(copy, path);
        });
    report("restore vs bare backup API and checks", restored, bareRestore);
    return 0;
}
