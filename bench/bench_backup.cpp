// Times a backup and a restore of the large database beside SQLite's own `.backup` (the sqlite3
// shell) and the bare online-backup API, so the ratio shows what the checks and the manifest cost.
#include "benchtiming.h"
#include "generator.h"

#include "app/datafolder.h"
#include "exchange/backup.h"
#include "exchange/restore.h"
#include "store/database.h"
#include "store/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using bench::millisPerOp;
using bench::report;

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
    auto db = Database::open(path);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    std::printf("database: %s (%.1f MB)\n", qPrintable(path), double(QFileInfo(path).size()) / (1 << 20));

    int n = 0;
    const auto fresh = [&] { return out.filePath(QStringLiteral("b%1").arg(++n)); };
    constexpr int repeats = 3;

    const double ours = millisPerOp(repeats, [&](int) {
        backup::Request r;
        r.dataFolder = data;
        r.target = fresh();
        r.programVersion = QStringLiteral("bench");
        r.time = QDateTime::currentDateTime();
        const BackupOutcome o = backup::make(**db, r);
        if (!o.ok())
            qFatal("backup failed: %s", qPrintable(o.error));
    });
    const double bareApi = millisPerOp(repeats, [&](int) {
        const QString to = fresh();
        QDir().mkpath(to);
        bareBackup(path, QDir(to).filePath(QStringLiteral("DataBase.mdb")));
    });
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const double shellBackup = shell.isEmpty() ? 0 : millisPerOp(repeats, [&](int) {
        const QString to = fresh();
        QDir().mkpath(to);
        QProcess::execute(
            shell, {path, QStringLiteral(".backup '%1'").arg(QDir(to).filePath(QStringLiteral("x.db")))});
    });
    snapshot::Inspection inspection;
    const double check = millisPerOp(repeats, [&](int) { snapshot::inspect(path, &inspection); });

    if (shellBackup > 0)
        report("backup (checked, manifest)", ours, shellBackup);
    report("backup vs bare backup API", ours, bareApi);
    if (shellBackup > 0)
        report("bare backup API vs sqlite3 .backup", bareApi, shellBackup);
    std::printf("%-36s %8.2f ms/op   (integrity_check and row counts)\n", "check of one copy", check);

    // A restore keeps a safety copy first, so it costs a backup and a replace.
    const QString source = out.filePath(QStringLiteral("b1"));
    const double restored = millisPerOp(1, [&](int) {
        restore::Request r;
        r.dataFolder = data;
        r.source = source;
        r.programVersion = QStringLiteral("bench");
        r.time = QDateTime::currentDateTime();
        const BackupOutcome o = restore::run(**db, r);
        if (!o.ok())
            qFatal("restore failed: %s", qPrintable(o.error));
        QDir(o.safetyCopy).removeRecursively();
    });
    const double bareRestore =
        millisPerOp(1, [&](int) { bareBackup(QDir(source).filePath("DataBase.mdb"), path); });
    report("restore (checked, safety copy)", restored, bareRestore);
    return 0;
}
