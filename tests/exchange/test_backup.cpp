/*
 * Exercises backup::make, restore::run and autobackup::runIfDue on a seeded data folder
 * (backupfixture's Home). Each test uses file hashes and table dumps to check that an operation
 * either completes exactly or leaves the data folder and the target as they were. Helpers build
 * BackupJob values with a fixed clock, open raw sqlite3 connections to damage or inspect
 * databases, and rewrite a backup's manifest after an edit so the damage gets past the manifest to
 * the checks behind it. Tests that must kill a backup or restore midway relaunch this same
 * executable with --backup-child or --restore-child. main dispatches those before the QTest suite
 * runs, and the child reports its progress on stdout so the parent knows when to kill it.
 */
#include "backupfixture.h"
#include "exchange/autobackup.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/backupmanifest.h"
#include "exchange/filecopy.h"
#include "exchange/restore.h"
#include "store/calibrationstore.h"
#include "store/schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

using namespace backupfixture;

// Registers ErrorKind so the restore refusal table can hold it in a column.
Q_DECLARE_METATYPE(ErrorKind)

namespace {

// One fixed time for every job, so the manifest's time and the safety copy's folder name are known
// in advance.
const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 30, 5));

// The busy timeout defaults to five seconds. The exclusive-writer test passes 200 ms, which fails
// quickly and appears as 0.2 seconds in the expected message.
Status makeBackup(const Home& home, const QString& target, int busyTimeoutMs = 5000) {
    BackupJob r;
    r.dataFolder = home.path();
    r.folder = target;
    r.programVersion = QStringLiteral("1.0");
    r.time = kNow;
    r.busyTimeoutMs = busyTimeoutMs;
    return backup::make(*home.db, r);
}

// `safetyCopy`, when given, receives the folder where the data before the restore was kept.
// `progress` is called with the item, done and total, and returning false stops the restore.
Status restoreFrom(const Home& home, const QString& source, QString* safetyCopy = nullptr,
                   BackupProgress progress = {}) {
    BackupJob r;
    r.dataFolder = home.path();
    r.folder = source;
    r.programVersion = QStringLiteral("1.0");
    r.time = kNow;
    r.progress = std::move(progress);
    return restore::run(*home.db, r, safetyCopy);
}

// Runs `sql` on a connection of its own to `path`; the connection stays open until destroyed.
struct OtherConnection {
    sqlite3* db = nullptr;
    explicit OtherConnection(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~OtherConnection() { sqlite3_close(db); }
    // sqlite3_exec runs each statement of a semicolon-separated text in turn and returns the first
    // failing code, so one call can begin a transaction and insert.
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// Adds `relative` with `bytes` to the backup in `folder` and lists it in its manifest.
void addToBackup(const QString& folder, const QString& relative, const QByteArray& bytes) {
    writeFile(QDir(folder).filePath(relative), bytes);
    const QString path = QDir(folder).filePath(backupfolder::kManifestFile);
    auto read = BackupManifest::fromJson(readFile(path));
    QVERIFY(read.ok());
    BackupManifest manifest = read.value();
    // The new entry's fingerprint is taken from the file just written, so the manifest check
    // passes and any refusal must come from the listed path itself.
    manifest.files.append({relative, filecopy::fingerprint(QDir(folder).filePath(relative)).value()});
    writeFile(path, manifest.toJson());
}

// Writes the backup's database again with `edit` run on it.
void editBackupDatabase(const QString& folder, const QByteArray& edit) {
    {
        // The connection is closed at the end of this scope before refreshManifest hashes the
        // file, so the fingerprint covers the edited bytes.
        OtherConnection c(QDir(folder).filePath(datafolder::kDatabaseFile));
        QCOMPARE(c.exec(edit.constData()), SQLITE_OK);
    }
    refreshManifest(folder);
}

// The progress of a backup that stops at `item`: false cancels it, as a failure would.
BackupProgress stoppingAt(const QString& item) {
    // Returns false only when the current item equals `item`, so the backup stops as it reaches
    // that file.
    return [item](const QString& current, qint64, qint64) { return current != item; };
}

// Counts goods lines directly in a file, which lets the killed-restore test tell the old database
// from the restored one.
qint64 lineCount(const QString& databasePath) {
    OtherConnection c(databasePath);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(c.db, "SELECT count(*) FROM 开出商品明细", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const qint64 n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

bool integrityOk(const QString& databasePath) {
    OtherConnection c(databasePath);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
                    qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    return ok;
}

// The work of a child process: `work` on the database of `dataFolder` with `folder` and `progress`.
using Work = std::function<Status(const Database&, const BackupJob&)>;
// Opens its own Database on the data folder's file and runs `work`, giving exit code 0 on success
// and 1 on failure or when the database cannot be opened.
int runChild(Work work, const QString& dataFolder, const QString& folder, BackupProgress progress) {
    auto db = Database::open(
        ConnectionDescription::sqliteFile(QDir(dataFolder).filePath(datafolder::kDatabaseFile)));
    if (!db)
        return 1;
    BackupJob r;
    r.dataFolder = dataFolder;
    r.folder = folder;
    // The child uses the current time, not kNow, because only the parent's assertions depend on
    // names derived from the time.
    r.time = QDateTime::currentDateTime();
    r.progress = std::move(progress);
    return work(**db, r).ok() ? 0 : 1;
}

// The child process of the killed backup: backs up `dataFolder` into `target` and, once it is at
// `item`, says so on stdout and waits to be killed.
int backupChild(const QString& dataFolder, const QString& target, const QString& item) {
    // At `item`, the progress callback prints "at <item>" and then sleeps forever, so the process
    // stays mid-backup until the parent kills it.
    return runChild(backup::make, dataFolder, target, [item](const QString& current, qint64, qint64) {
        if (current == item) {
            std::printf("at %s\n", qPrintable(item));
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
        return true;
    });
}

// The child process of the interrupted restore: restores `source` into `dataFolder` and says on
// stdout what it is doing, so the parent knows when to kill it.
int restoreChild(const QString& dataFolder, const QString& source) {
    // A lambda wraps restore::run because the function also takes an optional third argument, and
    // a pointer to it does not convert to the two-argument Work.
    return runChild([](const Database& db, const BackupJob& job) { return restore::run(db, job); },
                    dataFolder, source,
                    [](const QString& item, qint64 done, qint64 total) {
                        // Each line reads "item done total". The parent waits for "DataBase.mdb 0
                        // ", the first report of the database being replaced.
                        std::printf("%s %lld %lld\n", qPrintable(item), done, total);
                        std::fflush(stdout);
                        return true;
                    });
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void backupHoldsCheckedFilesAndManifest() {
        Home home;
        // Only templates and pictures of a template folder are part of a backup.
        writeFile(home.path(QStringLiteral("默认模板/说明.txt")), "notes");
        writeFile(home.path(QStringLiteral("默认模板/旧版/84.grf")), "older");
        // A picture of several read chunks and a piece, so hashing goes across their borders.
        QByteArray picture;
        // Grows the text until it exceeds 3 MiB + 17 bytes, so its length is not a whole number of
        // read chunks.
        for (int i = 0; picture.size() < 3 * 1024 * 1024 + 17; ++i)
            picture += QByteArray::number(i) + ' ';
        writeFile(home.path(QStringLiteral("默认模板/底图.png")), picture);
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("Cdata"));
        const Status outcome = makeBackup(home, target);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));

        // Eleven entries in all. The manifest is listed last and does not list itself, so it holds
        // the other ten (checked at files.size() below).
        const QStringList expected = {
            QStringLiteral("DataBase.mdb"),      QStringLiteral("默认模板/108.grf"),
            QStringLiteral("默认模板/108t.grf"), QStringLiteral("默认模板/84.grf"),
            QStringLiteral("默认模板/84t.grf"),  QStringLiteral("默认模板/B_GuangZhou.grf"),
            QStringLiteral("默认模板/底图.png"), kSecondFolder + QStringLiteral("/84.grf"),
            QStringLiteral("She/skinh.she"),     QStringLiteral("hemlun.ini"),
            QStringLiteral("备份说明.json")};
        QStringList written = folderHashes(target).keys();
        QStringList sortedExpected = expected;
        written.sort();
        sortedExpected.sort();
        QCOMPARE(written, sortedExpected); // no temporary copy left behind

        // The database is compared by its rows and its application_id and user_version, not by its
        // bytes.
        QCOMPARE(tableDump(QDir(target).filePath(datafolder::kDatabaseFile)), tableDump(home.db->path()));
        // mid(1, 9) takes the nine entries between DataBase.mdb and the manifest, which must match
        // the data folder byte for byte.
        for (const QString& file : expected.mid(1, 9))
            QCOMPARE(readFile(QDir(target).filePath(file)), readFile(home.path(file)));

        auto manifest =
            BackupManifest::fromJson(readFile(QDir(target).filePath(backupfolder::kManifestFile)));
        QVERIFY2(manifest.ok(), qPrintable(manifest.error()));
        QCOMPARE(manifest->time, kNow);
        QCOMPARE(manifest->programVersion, QStringLiteral("1.0"));
        QCOMPARE(manifest->schemaVersion, schema::kVersion);
        QCOMPARE(manifest->files.size(), expected.size() - 1);
        const QMap<QString, QByteArray> hashes = folderHashes(target);
        for (const BackupManifest::File& f : manifest->files) {
            QCOMPARE(f.print.sha256, hashes.value(f.path));
            QCOMPARE(f.print.size, QFileInfo(QDir(target).filePath(f.path)).size());
        }
        // The manifest's hashes are those sha256sum gives, so a backup can be checked by hand.
        QProcess sum;
        sum.setWorkingDirectory(target);
        QStringList listed;
        for (const BackupManifest::File& f : manifest->files)
            listed << f.path;
        // sha256sum prints "hash  path" per file in argument order, so the expected lines are
        // built in manifest order.
        sum.start(QStringLiteral("sha256sum"), listed);
        QVERIFY(sum.waitForFinished(20000));
        QStringList expectedSums;
        for (const BackupManifest::File& f : manifest->files)
            expectedSums << QString::fromLatin1(f.print.sha256) + QStringLiteral("  ") + f.path;
        QCOMPARE(QString::fromUtf8(sum.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')),
                 expectedSums);
    }

    // A writer that has begun but not committed is no obstacle and its rows are not in the copy;
    // a writer holding the file exclusively is waited for a bounded time, then the backup says so.
    void backupBesideAnOpenWriteTransaction() {
        Home home;
        const auto before = tableDump(home.db->path());
        OtherConnection writer(home.db->path());
        // BEGIN IMMEDIATE takes a write lock but leaves the file readable, so the backup proceeds
        // and sees only committed rows.
        QCOMPARE(writer.exec("BEGIN IMMEDIATE; INSERT INTO 购货单位(G_名称) VALUES('未提交')"), SQLITE_OK);
        QTemporaryDir out;
        Status outcome = makeBackup(home, out.filePath(QStringLiteral("a")), 200);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        QCOMPARE(tableDump(out.filePath(QStringLiteral("a/DataBase.mdb"))), before);

        // After committing the first row, an exclusive transaction blocks readers. The backup
        // waits its 200 ms and then gives up with Busy.
        QCOMPARE(writer.exec("COMMIT; BEGIN EXCLUSIVE; INSERT INTO 购货单位(G_名称) VALUES('独占')"),
                 SQLITE_OK);
        outcome = makeBackup(home, out.filePath(QStringLiteral("b")), 200);
        QCOMPARE(outcome.kind(), ErrorKind::Busy);
        QCOMPARE(outcome.error(),
                 QStringLiteral("数据库正被其他程序写入，等待0.2秒后仍未结束，请稍后再试。"));
        // A backup given up as Busy leaves no files in its target.
        QCOMPARE(QDir(out.filePath(QStringLiteral("b"))).entryList(QDir::Files), QStringList());
        writer.exec("ROLLBACK");
    }

    // A database that reads but does not check out (a goods line's invoice number changed behind
    // its index) gives no backup: its copy is refused and nothing is left.
    void aDamagedCopyIsRefused() {
        Home home;
        qint64 pageSize = 0;
        qint64 root = 0;
        {
            OtherConnection c(home.db->path());
            sqlite3_stmt* stmt = nullptr;
            // Reads the page size and the root page number of the goods-line table, to locate that
            // table's bytes in the file.
            sqlite3_prepare_v2(c.db,
                               "SELECT (SELECT page_size FROM pragma_page_size), rootpage FROM sqlite_master "
                               "WHERE name = '开出商品明细'",
                               -1, &stmt, nullptr);
            QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
            pageSize = sqlite3_column_int64(stmt, 0);
            root = sqlite3_column_int64(stmt, 1);
            sqlite3_finalize(stmt);
        }
        {
            QFile file(home.db->path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so page n starts at byte (n − 1) × pageSize. With
            // 4096-byte pages, root 5 starts at 16384.
            QVERIFY(file.seek((root - 1) * pageSize));
            QByteArray page = file.read(pageSize);
            const qsizetype at = page.indexOf("00000002");
            QVERIFY(at > 0);
            // at + 7 is the last digit of the invoice number stored in the table row. The row now
            // reads …09 while its index entry still holds …02, which integrity_check reports even
            // though the data reads.
            page[at + 7] = '9';
            QVERIFY(file.seek((root - 1) * pageSize));
            QCOMPARE(file.write(page), pageSize);
        }
        QTemporaryDir out;
        const Status made = makeBackup(home, out.filePath(QStringLiteral("Cdata")));
        QCOMPARE(made.kind(), ErrorKind::Damaged);
        QVERIFY2(made.error().startsWith(QStringLiteral("数据库副本校验未通过：数据库“")) &&
                     made.error().contains(QStringLiteral("已损坏")),
                 qPrintable(made.error()));
        // Nothing is left in the output folder: neither the target nor any temporary folder beside
        // it.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void backupRefusesTheDataFolderItself() {
        Home home;
        const auto before = folderHashes(home.path());
        // A target equal to the data folder, or inside it, is refused, with a different message
        // for each case.
        const Status outcome = makeBackup(home, home.path());
        QCOMPARE(outcome.kind(), ErrorKind::Refused);
        QCOMPARE(outcome.error(), QStringLiteral("不能备份到数据文件夹本身，请选择其他文件夹。"));
        QCOMPARE(makeBackup(home, home.path(QStringLiteral("默认模板/备份"))).error(),
                 QStringLiteral("不能备份到数据文件夹之中，请选择其他文件夹。"));
        QCOMPARE(folderHashes(home.path()), before);
    }

    // A backup that fails after its database was copied leaves the folder as it was: missing, or
    // holding the former backup, whole; nothing is left beside it.
    void aFailedBackupLeavesTheFolderAsItWas_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("new folder") << false;
        QTest::newRow("over a backup") << true;
    }
    void aFailedBackupLeavesTheFolderAsItWas() {
        QFETCH(bool, overwrite);
        Home home;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("Cdata"));
        // In the overwrite case an earlier complete backup sits in the target first, and it must
        // survive the failed one.
        if (overwrite)
            QVERIFY(makeBackup(home, target).ok());
        const auto before = folderHashes(out.path());
        // The new invoice makes the data differ from any earlier backup, so an overwritten backup
        // would show in the hashes.
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));

        BackupJob r;
        r.dataFolder = home.path();
        r.folder = target;
        r.time = kNow;
        // Stops at a template, after the database was copied, so the failure comes late in the
        // backup.
        r.progress = stoppingAt(QStringLiteral("默认模板/84.grf"));
        const Status stopped = backup::make(*home.db, r);
        // Cancelling through progress reports Refused with its own message.
        QCOMPARE(stopped.kind(), ErrorKind::Refused);
        QCOMPARE(stopped.error(), QStringLiteral("备份已取消。"));
        QCOMPARE(folderHashes(out.path()), before);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 overwrite ? QStringList{QStringLiteral("Cdata")} : QStringList());
    }

    // Killed after its database was copied, an overwriting backup keeps the former one whole under
    // its name; what the killed one left beside it is refused by a restore, also when nothing but
    // the database had been copied yet.
    void aKilledBackupKeepsTheFormerOne_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("before the templates") << QStringLiteral("默认模板/108.grf");
        QTest::newRow("amid the templates") << QStringLiteral("默认模板/84.grf");
    }
    void aKilledBackupKeepsTheFormerOne() {
        QFETCH(QString, item);
        Home home;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, target).ok());
        const auto former = folderHashes(target);
        const auto formerData = tableDump(home.db->path());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));

        QProcess child;
        // Relaunches this executable as a child, which main sends to backupChild, so the backup
        // can be killed mid-run.
        child.start(QCoreApplication::applicationFilePath(), {"--backup-child", home.path(), target, item});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(20000));
        QVERIFY(child.readLine().startsWith("at "));
        // QProcess::kill sends SIGKILL on Unix, so the child runs no cleanup of its own.
        child.kill();
        child.waitForFinished();

        QCOMPARE(folderHashes(target), former);
        // The killed backup leaves exactly one folder named "Cdata.part-" plus a suffix beside the
        // target.
        const QStringList left = QDir(out.path()).entryList({QStringLiteral("Cdata.part-*")}, QDir::Dirs);
        QCOMPARE(left.size(), 1);
        const auto changed = tableDump(home.db->path());
        const Status leftover = restoreFrom(home, out.filePath(left.first()));
        // Restoring from that leftover folder is refused as incomplete and changes no data.
        QCOMPARE(leftover.kind(), ErrorKind::NotFound);
        QCOMPARE(leftover.error(), restore::kIncomplete);
        QCOMPARE(tableDump(home.db->path()), changed);
        // The former backup under its own name still restores, bringing back the data from before
        // the third invoice.
        const Status restored = restoreFrom(home, target);
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        QCOMPARE(tableDump(home.db->path()), formerData);
    }

    // A folder of the old shape, DataBase.mdb and the five templates at its root without a
    // manifest, restores its templates into the default template folder.
    void aBackupOfTheOldShapeRestoresItsTemplates() {
        Home home;
        QTemporaryDir out;
        QVERIFY(makeBackup(home, out.filePath(QStringLiteral("new"))).ok());
        const auto backedUp = tableDump(home.db->path());
        const QString old = out.filePath(QStringLiteral("old"));
        QVERIFY(QDir().mkpath(old));
        QVERIFY(QFile::copy(out.filePath(QStringLiteral("new/DataBase.mdb")),
                            QDir(old).filePath(datafolder::kDatabaseFile)));
        // Each legacy template gets content unique to its name, so the check below proves each
        // file went to its own place.
        for (const QString& name : backupfolder::legacyTemplateFiles())
            writeFile(QDir(old).filePath(name), "old " + name.toUtf8());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));

        const Status outcome = restoreFrom(home, old);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        QCOMPARE(tableDump(home.db->path()), backedUp);
        for (const QString& name : backupfolder::legacyTemplateFiles())
            QCOMPARE(readFile(home.path(QStringLiteral("默认模板/") + name)), "old " + name.toUtf8());
        // The templates of the old layout land in the default template folder, not at the data
        // folder's root.
        QVERIFY(!QFileInfo::exists(home.path(QStringLiteral("84.grf"))));
    }

    void roundTripRestoresEveryTableAndTemplate() {
        Home home;
        QTemporaryDir out;
        const QString backupFolder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, backupFolder).ok());
        const auto backedUp = tableDump(home.db->path());
        const QByteArray template84 = readFile(home.path(QStringLiteral("默认模板/84.grf")));

        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        QVERIFY(InvoiceStore(*home.db).remove(QStringLiteral("00000001")).ok());
        writeFile(home.path(QStringLiteral("默认模板/84.grf")), "changed");
        // Removing the second folder's template lets the restore be checked for bringing back a
        // file that no longer exists.
        QFile::remove(home.path(kSecondFolder + QStringLiteral("/84.grf")));
        const auto changed = tableDump(home.db->path());

        QString safetyCopy;
        const Status outcome = restoreFrom(home, backupFolder, &safetyCopy);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        QCOMPARE(tableDump(home.db->path()), backedUp);
        QCOMPARE(readFile(home.path(QStringLiteral("默认模板/84.grf"))), template84);
        QVERIFY(QFileInfo::exists(home.path(kSecondFolder + QStringLiteral("/84.grf"))));
        // The open connection reads the restored rows at once.
        QVERIFY(InvoiceStore(*home.db).byNumber(QStringLiteral("00000001")).value().has_value());
        QVERIFY(!InvoiceStore(*home.db).byNumber(QStringLiteral("00000003")).value().has_value());

        // The data as it was is kept, as a backup that can be restored in turn.
        QCOMPARE(safetyCopy, home.path(QStringLiteral("恢复前数据/20261213-143005")));
        QCOMPARE(tableDump(QDir(safetyCopy).filePath(datafolder::kDatabaseFile)), changed);
        QCOMPARE(readFile(QDir(safetyCopy).filePath(QStringLiteral("默认模板/84.grf"))),
                 QByteArray("changed"));
        QString secondCopy;
        // Restoring the safety copy undoes the restore. A second copy taken in the same second
        // gets the suffix -2.
        const Status undo = restoreFrom(home, safetyCopy, &secondCopy);
        QVERIFY2(undo.ok(), qPrintable(undo.error()));
        QCOMPARE(tableDump(home.db->path()), changed);
        QCOMPARE(secondCopy, home.path(QStringLiteral("恢复前数据/20261213-143005-2")));
    }

    // A backup made before the printer calibrations existed restores, and is brought forward: the
    // table is there afterwards and takes rows.
    void anOlderBackupIsBroughtForward() {
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        // Dropping the calibration table and lowering user_version to 1 gives the backup the shape
        // of an older schema.
        editBackupDatabase(folder, "DROP TABLE 打印机校准; PRAGMA user_version = 1");
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));

        const Status outcome = restoreFrom(home, folder);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        QVERIFY(!InvoiceStore(*home.db).byNumber(QStringLiteral("00000003")).value().has_value());
        QVERIFY(InvoiceStore(*home.db).byNumber(QStringLiteral("00000001")).value().has_value());
        QSqlQuery version(home.db->connection());
        QVERIFY(version.exec(QStringLiteral("PRAGMA user_version")) && version.next());
        // After the restore the live database reports the current schema version.
        QCOMPARE(version.value(0).toInt(), schema::kVersion);
        CalibrationStore calibrations(*home.db);
        // Saving a calibration proves the table dropped from the backup exists again.
        QVERIFY(calibrations.save({QStringLiteral("财务室打印机"), 1.5, -2.0, 100, 100}).ok());
        QCOMPARE(calibrations.all().value().size(), 1);
    }

    void restoreRefusesAndChangesNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<ErrorKind>("kind");
        QTest::addColumn<QString>("message"); // %1: the backup's database, %2: the backup folder
        const ErrorKind refused = ErrorKind::Refused;
        const ErrorKind damaged = ErrorKind::Damaged;
        QTest::newRow("no database") << "missing" << ErrorKind::NotFound << restore::kIncomplete;
        QTest::newRow("foreign sqlite file")
            << "foreign" << refused << QStringLiteral("“%1”不是本软件的数据库。");
        QTest::newRow("not a database") << "garbage" << refused << QStringLiteral("“%1”不是本软件的数据库。");
        // Half a file is still refused, but as Damaged rather than Refused.
        QTest::newRow("truncated") << "truncated" << damaged
                                   << QStringLiteral("无法读取数据库“%1”：数据库文件已损坏");
        QTest::newRow("corrupt page") << "corrupt" << damaged << QStringLiteral("数据库“%1”已损坏");
        QTest::newRow("newer schema")
            << "newer" << refused << QStringLiteral("数据库“%1”由更新版本的软件创建，请升级本软件后再恢复。");
        QTest::newRow("file changed after backup")
            << "template changed" << damaged
            << QStringLiteral("备份文件“默认模板/84.grf”与备份说明不符（已被改动或损坏），无法导入！");
        QTest::newRow("file missing from backup")
            << "template missing" << damaged
            << QStringLiteral("备份文件不完整，缺少“默认模板/84.grf”，无法导入！");
        QTest::newRow("manifest path outside")
            << "manifest path" << damaged
            << QStringLiteral("备份说明文件无效：文件路径“../hemlun.ini”不合法。");
        QTest::newRow("manifest size beyond any file")
            << "manifest size" << damaged
            << QStringLiteral("备份说明文件无效：文件“DataBase.mdb”缺少大小或校验值。");
        QTest::newRow("ours without tables")
            << "no tables" << refused
            << QStringLiteral("数据库“%1”缺少数据表“主信息”，不是完整的本软件数据库。");
        QTest::newRow("ours without a column")
            << "no column" << refused
            << QStringLiteral("数据库“%1”缺少数据表“开出商品明细”的列“金额”，不是完整的本软件数据库。");
        QTest::newRow("template folders without manifest") << "unfinished" << damaged << restore::kUnfinished;
        // Each listed name is written with a valid fingerprint, so the refusal rests only on the
        // name not being a file a backup may restore.
        for (const char* listed :
             {"run.sh", "hemlun.lock", "Hemlun软件帮助.html", "She/down-arrow.svg", "默认模板/说明.txt"})
            QTest::addRow("manifest lists %s", listed)
                << QStringLiteral("list:") + QString::fromUtf8(listed) << refused
                << QStringLiteral("备份说明中的文件“%1”不能恢复，无法导入！").arg(QString::fromUtf8(listed));
        QTest::newRow("linked template folder")
            << "linked folder" << refused
            << QStringLiteral("备份中的“默认模板”是链接，不是备份的文件，无法导入！");
        QTest::newRow("a trigger of another program")
            << "trigger" << refused
            << QStringLiteral("数据库“%1”含有不属于本软件的触发器“清空买方”（可能在写入数据时删改数据），不能使用。");
        QTest::newRow("a view of another program")
            << "view" << refused
            << QStringLiteral("数据库“%1”含有不属于本软件的视图“发票”（可能在写入数据时删改数据），不能使用。");
        // The template is hard-linked to a second name outside the backup, giving it a link count
        // of 2.
        QTest::newRow("hard-linked template")
            << "hard link" << refused
            << QStringLiteral("备份中的“默认模板/84.grf”不是备份自己的普通文件（“默认模板/84.grf”另有硬链接，可能是其他文件），无法导入！");
        QTest::newRow("the data folder itself")
            << "data folder" << refused << QStringLiteral("所选文件夹就是数据文件夹本身，无法从中恢复。");
    }
    void restoreRefusesAndChangesNothing() {
        QFETCH(QString, damage);
        QFETCH(ErrorKind, kind);
        QFETCH(QString, message);
        Home home;
        QTemporaryDir out;
        QString folder = out.filePath(QStringLiteral("Cdata"));
        // Every damage is applied to a good backup. Most edits refresh the manifest, so the
        // refusal comes from the check behind it.
        QVERIFY(makeBackup(home, folder).ok());
        const QString database = QDir(folder).filePath(datafolder::kDatabaseFile);
        const qint64 size = QFileInfo(database).size();
        if (damage == QLatin1String("missing")) {
            QFile::remove(database);
        } else if (damage == QLatin1String("foreign")) {
            editBackupDatabase(folder, "PRAGMA application_id = 12345");
        } else if (damage == QLatin1String("garbage")) {
            writeFile(database, QByteArray(8192, 'x'));
            refreshManifest(folder);
        } else if (damage == QLatin1String("truncated")) {
            // Cuts the file to half its size, then re-fingerprints it, so the manifest agrees with
            // the truncated file.
            QFile::resize(database, size / 2);
            refreshManifest(folder);
        } else if (damage == QLatin1String("corrupt")) {
            {
                QFile f(database);
                QVERIFY(f.open(QIODevice::ReadWrite));
                f.seek(2 * 4096); // the third page, a table's root
                f.write(QByteArray(4096, '\x7f'));
            }
            refreshManifest(folder);
        } else if (damage.startsWith(QLatin1String("list:"))) {
            // The content is never run; only its listing in the manifest matters.
            addToBackup(folder, damage.mid(5), "#!/bin/sh\nrm -rf ~\n");
        } else if (damage == QLatin1String("linked folder")) {
            const QString elsewhere = out.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().rename(QDir(folder).filePath(QStringLiteral("默认模板")), elsewhere));
            // Moves the real template folder outside the backup and puts a symbolic link in its
            // place.
            QVERIFY(QFile::link(elsewhere, QDir(folder).filePath(QStringLiteral("默认模板"))));
        } else if (damage == QLatin1String("no tables")) {
            // A new empty database with this program's application_id and user_version but no
            // tables.
            QFile::remove(database);
            {
                OtherConnection c(database);
                QCOMPARE(c.exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                                    .arg(schema::kApplicationId)
                                    .arg(schema::kVersion)
                                    .toUtf8()
                                    .constData()),
                         SQLITE_OK);
            }
            refreshManifest(folder);
        } else if (damage == QLatin1String("no column")) {
            editBackupDatabase(folder,
                               "DROP INDEX 开出商品明细_税率金额; ALTER TABLE 开出商品明细 DROP COLUMN 金额");
        } else if (damage == QLatin1String("unfinished")) {
            // Without the manifest, the template folders alone mark the backup as unfinished.
            QFile::remove(QDir(folder).filePath(backupfolder::kManifestFile));
        } else if (damage == QLatin1String("newer")) {
            editBackupDatabase(folder,
                               QStringLiteral("PRAGMA user_version = %1").arg(schema::kVersion + 1).toUtf8());
        } else if (damage == QLatin1String("template changed")) {
            writeFile(QDir(folder).filePath(QStringLiteral("默认模板/84.grf")), "tampered");
        } else if (damage == QLatin1String("template missing")) {
            QFile::remove(QDir(folder).filePath(QStringLiteral("默认模板/84.grf")));
        } else if (damage == QLatin1String("manifest path")) {
            const QString path = QDir(folder).filePath(backupfolder::kManifestFile);
            // The manifest does not list itself, so editing a path in it needs no refresh.
            writeFile(path, readFile(path).replace("\"hemlun.ini\"", "\"../hemlun.ini\""));
        } else if (damage == QLatin1String("trigger")) {
            editBackupDatabase(folder, "CREATE TRIGGER 清空买方 AFTER INSERT ON 主信息 BEGIN DELETE FROM 购货单位; END");
        } else if (damage == QLatin1String("view")) {
            editBackupDatabase(folder, "CREATE VIEW 发票 AS SELECT * FROM 主信息");
        } else if (damage == QLatin1String("hard link")) {
            QVERIFY(::link(QFile::encodeName(QDir(folder).filePath(QStringLiteral("默认模板/84.grf"))).constData(),
                           QFile::encodeName(out.filePath(QStringLiteral("elsewhere.grf"))).constData()) == 0);
        } else if (damage == QLatin1String("manifest size")) {
            const QString path = QDir(folder).filePath(backupfolder::kManifestFile);
            QJsonObject root = QJsonDocument::fromJson(readFile(path)).object();
            QJsonArray files = root.value(QStringLiteral("files")).toArray();
            for (int i = 0; i < files.size(); ++i) {
                QJsonObject f = files[i].toObject();
                if (f.value(QStringLiteral("path")).toString() == datafolder::kDatabaseFile)
                    f.insert(QStringLiteral("size"), 1e30);
                files[i] = f;
            }
            root.insert(QStringLiteral("files"), files);
            writeFile(path, QJsonDocument(root).toJson());
        } else if (damage == QLatin1String("data folder")) {
            folder = home.path();
        }

        const auto before = folderHashes(home.path());
        const Status outcome = restoreFrom(home, folder);
        QCOMPARE(outcome.kind(), kind);
        QVERIFY(restore::isRefusal(outcome));
        // %1 is filled with the backup's database path in native separators.
        const QString expected =
            message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(database)) : message;
        // startsWith is used because a message may carry further text after the part pinned here.
        QVERIFY2(outcome.error().startsWith(expected), qPrintable(outcome.error()));
        QCOMPARE(folderHashes(home.path()), before);
        // A refused restore makes no safety copy folder.
        QVERIFY(!QFileInfo::exists(home.path(backupfolder::kSafetyCopyFolder)));
    }

    // A backup changed while the restore runs never reaches the data: a change before the files are
    // read is refused with nothing written, one after they were read and checked is not restored.
    void aBackupChangedDuringTheRestoreIsNotRestored_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("when"); // the progress item at which the backup is changed
        QTest::addColumn<QString>("refusal"); // empty: the backup as checked is restored
        const QString listed = QStringLiteral("检查备份");
        const QString kept = QStringLiteral("恢复前数据/DataBase.mdb");
        // "once listed" changes the backup at the second 检查备份 report, before the files are read,
        // and expects a refusal with nothing written.
        QTest::newRow("template made a link, once listed")
            << "link" << listed << QStringLiteral("备份中的“默认模板/84.grf”是链接，不是备份的文件，无法导入！");
        QTest::newRow("database replaced, once listed")
            << "database" << listed
            << QStringLiteral("备份文件“DataBase.mdb”与备份说明不符（已被改动或损坏），无法导入！");
        // At the safety copy of the database the backup files were already read and checked, so
        // the restore completes with the backup as checked.
        QTest::newRow("template made a link, once read") << "link" << kept << QString();
        QTest::newRow("database replaced, once read") << "database" << kept << QString();
    }
    void aBackupChangedDuringTheRestoreIsNotRestored() {
        QFETCH(QString, change);
        QFETCH(QString, when);
        QFETCH(QString, refusal);
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        const auto backedUp = tableDump(home.db->path());
        const QByteArray template84 = readFile(home.path(QStringLiteral("默认模板/84.grf")));
        // A tampered database of the same shape: same tables, same row counts, other content.
        const QString tampered = out.filePath(QStringLiteral("tampered.mdb"));
        QVERIFY(QFile::copy(QDir(folder).filePath(datafolder::kDatabaseFile), tampered));
        {
            OtherConnection c(tampered);
            QCOMPARE(c.exec("UPDATE 购货单位 SET G_名称 = '换过的'"), SQLITE_OK);
        }
        // A file outside the backup for the planted link to point at.
        const QString systemFile = out.filePath(QStringLiteral("system-secret"));
        writeFile(systemFile, "root:secret");
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        writeFile(home.path(QStringLiteral("默认模板/84.grf")), "changed");
        const auto before = folderHashes(home.path());

        int checks = 0;
        bool changed = false;
        const Status outcome = restoreFrom(home, folder, nullptr, [&](const QString& item, qint64, qint64) {
            // The checking is told twice before the files are read: once begun, once they are listed.
            if (item == QStringLiteral("检查备份") && ++checks < 2)
                return true;
            // The change is made once only, at the chosen item.
            if (item != when || changed)
                return true;
            changed = true;
            const QString target = change == QLatin1String("link") ? QStringLiteral("默认模板/84.grf")
                                                                   : datafolder::kDatabaseFile;
            QFile::remove(QDir(folder).filePath(target));
            if (change == QLatin1String("link"))
                QFile::link(systemFile, QDir(folder).filePath(target));
            else
                QFile::copy(tampered, QDir(folder).filePath(target));
            return true;
        });
        QVERIFY(changed);
        if (!refusal.isEmpty()) {
            QVERIFY(restore::isRefusal(outcome));
            QCOMPARE(outcome.error(), refusal);
            QCOMPARE(folderHashes(home.path()), before);
            QVERIFY(!QFileInfo::exists(home.path(backupfolder::kSafetyCopyFolder)));
            return;
        }
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        // The tampered names and the linked file never reach the data: the rows and template are
        // those backed up.
        QCOMPARE(tableDump(home.db->path()), backedUp);
        QCOMPARE(readFile(home.path(QStringLiteral("默认模板/84.grf"))), template84);
    }

    // Where the workstation's data lives stays as it is: the backup's other settings come back, its
    // [database] section never; a backup from the other kind of database is said so.
    void aRestoreKeepsWhereTheDataLives_data() {
        QTest::addColumn<QByteArray>("backupSection");
        QTest::addColumn<QByteArray>("ownSection");
        QTest::addColumn<QString>("note");
        const QByteArray server = "[database]\nbackend=postgresql\nhost=10.0.0.5\nname=hemlun\n";
        QTest::newRow("a server's backup on a workstation of its own")
            << server << QByteArray()
            << QStringLiteral("这个备份来自使用服务器数据库的工作站；恢复会把它的数据写入本工作站自己的数据库"
                              "（DataBase.mdb），本工作站的数据库设置不变。");
        QTest::newRow("a backup of its own on a server's workstation")
            << QByteArray() << server
            << QStringLiteral("这个备份来自使用本机数据库（DataBase.mdb）的工作站；恢复会用它的数据替换服务器"
                              "数据库中的全部数据，本工作站的数据库设置不变。");
        QTest::newRow("both on servers")
            << server << QByteArray("[database]\nbackend=postgresql\nhost=10.0.0.9\nname=office\n") << QString();
    }
    void aRestoreKeepsWhereTheDataLives() {
        QFETCH(QByteArray, backupSection);
        QFETCH(QByteArray, ownSection);
        QFETCH(QString, note);
        Home home;
        const QString ini = home.path(datafolder::kSettingsFile);
        // The backup's settings hold keep=3 and, depending on the row, a [database] section.
        writeFile(ini, "[autoBackup]\nkeep=3\n\n" + backupSection);
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        // Before the restore, the workstation's own settings hold keep=9 and possibly their own
        // [database] section.
        writeFile(ini, ownSection + "\n[autoBackup]\nkeep=9\n");
        // The note is asked for before restoring. It is empty when both sides use a server.
        QCOMPARE(restore::otherEngineNote(folder, home.path()), note);

        const Status outcome = restoreFrom(home, folder);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        // keep=3 comes back from the backup, the backup's [database] section never does, and the
        // workstation's own section is kept.
        const QByteArray expected = ownSection.isEmpty() ? QByteArray("[autoBackup]\nkeep=3\n")
                                                         : "[autoBackup]\nkeep=3\n\n" + ownSection;
        QCOMPARE(readFile(ini), expected);
    }

    // A backup written in another journal mode is put back in the program's own.
    void aRestoredDatabaseKeepsTheProgramsJournalMode() {
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        // The backup's database is switched to WAL before the restore.
        editBackupDatabase(folder, "PRAGMA journal_mode = WAL");
        const Status outcome = restoreFrom(home, folder);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        // Releases the program's connection before the raw one reads the journal mode.
        home.db.reset();
        OtherConnection c(home.path(datafolder::kDatabaseFile));
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(c.db, "PRAGMA journal_mode", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))), QByteArray("delete"));
        sqlite3_finalize(stmt);
    }

    // A file that cannot be written after the database was replaced puts the old data back.
    // A restore killed while it replaces the database leaves the old or the new database whole.
    void killedRestoreLeavesOneWholeDatabase() {
        Home home;
        const QString live = home.db->path();
        {
            OtherConnection c(live); // enough lines that replacing them takes a while
            QCOMPARE(
                c.exec(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<50000) "
                    "INSERT INTO 开出商品明细(发票号,商品名称,金额) SELECT '00000001', '商品'||i, i FROM n"),
                SQLITE_OK);
        }
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        QVERIFY(InvoiceStore(*home.db).remove(QStringLiteral("00000001")).ok());
        const qint64 before = lineCount(live);
        const qint64 backedUp = lineCount(QDir(folder).filePath(datafolder::kDatabaseFile));
        // Releases the program's connection so the child process is the only one working on the
        // file.
        home.db.reset();

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--restore-child", home.path(), folder});
        QVERIFY(child.waitForStarted());
        bool replacing = false;
        // Reads the child's lines until one starts with "DataBase.mdb 0 ", then kills it while the
        // database is being replaced.
        while (!replacing && child.waitForReadyRead(20000)) {
            while (child.canReadLine())
                replacing = replacing || child.readLine().startsWith("DataBase.mdb 0 ");
        }
        QVERIFY(replacing);
        child.kill();
        child.waitForFinished();

        // After the kill the file must pass integrity_check and hold either the old or the
        // backed-up number of lines.
        QVERIFY(integrityOk(live));
        const qint64 after = lineCount(live);
        QVERIFY2(after == before || after == backedUp, qPrintable(QString::number(after)));
        if (after == before)
            qInfo("killed within the replacing transaction: the old database is whole");
    }

    void restoreFailingHalfwayPutsTheOldDataBack() {
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        const auto changed = tableDump(home.db->path());
        // A folder where the backup has a file: the restore cannot write it.
        QFile::remove(home.path(kSecondFolder + QStringLiteral("/84.grf")));
        // A folder now stands where the backup has a template file, so writing that file fails
        // after the database was replaced.
        QVERIFY(QDir(home.path()).mkpath(kSecondFolder + QStringLiteral("/84.grf")));

        const Status outcome = restoreFrom(home, folder);
        // The failure is an Io error whose message ends by saying the data was put back, and the
        // rows equal those from before the restore.
        QCOMPARE(outcome.kind(), ErrorKind::Io);
        QVERIFY2(outcome.error().endsWith(QStringLiteral("\n已恢复为恢复前的数据。")),
                 qPrintable(outcome.error()));
        QCOMPARE(tableDump(home.db->path()), changed);
    }

    // A restore stopped while it checks, while it keeps the current data, or midway through
    // replacing the database leaves the data folder as it was: same files, same bytes, no safety
    // copy, no mark of a restore under way.
    void aStoppedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("midway"); // only once some of the item is done
        QTest::newRow("checking") << QStringLiteral("检查备份") << false;
        QTest::newRow("keeping the current database") << QStringLiteral("恢复前数据/DataBase.mdb") << false;
        QTest::newRow("keeping the current templates")
            << QStringLiteral("恢复前数据/默认模板/84.grf") << false;
        QTest::newRow("replacing the database") << QStringLiteral("DataBase.mdb") << true;
    }
    void aStoppedRestoreChangesNothing() {
        QFETCH(QString, item);
        QFETCH(bool, midway);
        Home home;
        if (midway) {
            // 150000 rows make the database large enough that replacing it reports progress more
            // than once.
            OtherConnection c(home.db->path()); // enough pages that replacing them takes several steps
            QCOMPARE(
                c.exec(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<150000) "
                    "INSERT INTO 开出商品明细(发票号,商品名称,金额) SELECT '00000001', '商品'||i, i FROM n"),
                SQLITE_OK);
        }
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        addInvoice(*home.db, QStringLiteral("00000003"), QStringLiteral("新增的"));
        const auto before = folderHashes(home.path());

        bool stopped = false;
        QString safetyCopy;
        const Status outcome =
            restoreFrom(home, folder, &safetyCopy, [&](const QString& current, qint64 done, qint64) {
                // Once `stopped` is set it stays set, so every later call also returns false. In
                // the midway case, stopping waits until `done` exceeds 0.
                stopped = stopped || (current == item && (!midway || done > 0));
                return !stopped;
            });
        QVERIFY(stopped);
        QCOMPARE(outcome.kind(), ErrorKind::Refused);
        QCOMPARE(outcome.error(), QStringLiteral("恢复已取消。"));
        // No safety copy is reported, and the interrupted-restore mark is absent.
        QCOMPARE(safetyCopy, QString());
        QCOMPARE(folderHashes(home.path()), before);
        QVERIFY(!QFileInfo::exists(home.path(backupfolder::kSafetyCopyFolder)));
        QCOMPARE(restore::interruptedSafetyCopy(home.path()), QString());
        QVERIFY(InvoiceStore(*home.db).byNumber(QStringLiteral("00000003")).value().has_value());
    }

    // Each restore keeps the newest ten safety copies, its own among them.
    void safetyCopiesKeepTheNewestTen() {
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("Cdata"));
        QVERIFY(makeBackup(home, folder).ok());
        const QDir safety(home.path(backupfolder::kSafetyCopyFolder));
        // Twelve day-named safety copies, plus the one the restore makes, come to thirteen.
        for (int day = 1; day <= 12; ++day)
            writeFile(safety.filePath(
                          QStringLiteral("202611%1-100000/备份说明.json").arg(day, 2, 10, QLatin1Char('0'))),
                      "{}");
        QVERIFY(safety.mkpath(QStringLiteral("我的文件")));

        const Status outcome = restoreFrom(home, folder);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        // Thirteen minus the three oldest leaves ten. 我的文件 is not a dated copy and is kept.
        QCOMPARE(safety.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"20261104-100000", "20261105-100000", "20261106-100000", "20261107-100000",
                              "20261108-100000", "20261109-100000", "20261110-100000", "20261111-100000",
                              "20261112-100000", "20261213-143005", "我的文件"}));
    }

    void automaticBackupRotatesKeepingSeven() {
        Home home;
        const QDir autoFolder(home.path(backupfolder::kAutoBackupFolder));
        // Ten older complete backups, one unfinished, and a folder of the operator's own.
        for (int day = 1; day <= 10; ++day)
            writeFile(autoFolder.filePath(kNow.date().addDays(-day).toString(QStringLiteral("yyyyMMdd")) +
                                          QStringLiteral("/备份说明.json")),
                      "{}");
        // One backup without a manifest and one .part folder left by a kill. Neither is expected
        // to remain.
        writeFile(autoFolder.filePath(QStringLiteral("20261201/DataBase.mdb")), "half");
        writeFile(autoFolder.filePath(QStringLiteral("20261212.part-Ab12Cd/DataBase.mdb")), "killed");
        // Made while the clock was set a year ahead: it takes no place among the seven.
        writeFile(autoFolder.filePath(QStringLiteral("20271213/备份说明.json")), "{}");
        QVERIFY(autoFolder.mkpath(QStringLiteral("我的文件")));

        std::optional<Status> outcome =
            autobackup::runIfDue(*home.db, home.path(), QStringLiteral("1.0"), kNow);
        QVERIFY(outcome.has_value());
        QVERIFY2(outcome->ok(), qPrintable(outcome->error()));
        // Today's backup plus the six most recent of the ten makes seven. The future-dated folder
        // and 我的文件 are kept and not counted.
        QCOMPARE(autoFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"20261207", "20261208", "20261209", "20261210", "20261211", "20261212",
                              "20261213", "20271213", "我的文件"}));
        QVERIFY(QFileInfo::exists(autoFolder.filePath(QStringLiteral("20261213/DataBase.mdb"))));
        // Once a day: closing again the same day makes none.
        QVERIFY(!autobackup::runIfDue(*home.db, home.path(), QStringLiteral("1.0"), kNow.addSecs(3600)));

        // The run writes its defaults back: a one-day interval and seven kept.
        QSettings ini(home.path(datafolder::kSettingsFile), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("autoBackup/intervalDays")).toInt(), 1);
        QCOMPARE(ini.value(QStringLiteral("autoBackup/keep")).toInt(), 7);
    }

    // With a three-day interval, nine days give backups on days 0, 3 and 6, and keep=2 leaves only
    // the last two.
    void automaticBackupFollowsTheSettings() {
        Home home;
        {
            QSettings ini(home.path(datafolder::kSettingsFile), QSettings::IniFormat);
            ini.setValue(QStringLiteral("autoBackup/intervalDays"), 3);
            ini.setValue(QStringLiteral("autoBackup/keep"), 2);
        }
        const QDir autoFolder(home.path(backupfolder::kAutoBackupFolder));
        QStringList made;
        for (int day = 0; day < 9; ++day) {
            const QDateTime when = kNow.addDays(day);
            if (std::optional<Status> o =
                    autobackup::runIfDue(*home.db, home.path(), QStringLiteral("1.0"), when)) {
                QVERIFY2(o->ok(), qPrintable(o->error()));
                made << when.toString(QStringLiteral("yyyyMMdd"));
            }
        }
        QCOMPARE(made.join(QLatin1Char(' ')), QStringLiteral("20261213 20261216 20261219"));
        QCOMPARE(autoFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"20261216", "20261219"}));
    }

    void automaticBackupFailureIsShownOnce() {
        Home home;
        // A plain file sits at the path of today's backup folder, so creating that folder fails.
        writeFile(home.path(backupfolder::kAutoBackupFolder + QStringLiteral("/20261213")),
                  "a file in the way");
        std::optional<Status> outcome =
            autobackup::runIfDue(*home.db, home.path(), QStringLiteral("1.0"), kNow);
        QVERIFY(outcome && !outcome->ok());
        // The failure is handed out once with its time, then cleared. It is also written to the
        // log.
        const QString shown = autobackup::takeUnreportedFailure(home.path());
        QVERIFY2(shown.startsWith(QStringLiteral("2026-12-13 14:30 自动备份失败：无法创建文件夹")),
                 qPrintable(shown));
        QCOMPARE(autobackup::takeUnreportedFailure(home.path()), QString());
        QVERIFY(readFile(home.path(QStringLiteral("自动备份/自动备份.log"))).contains("自动备份失败"));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Child modes are recognised by their argument count and flag. Any other command line runs the
    // test suite.
    if (argc == 5 && qstrcmp(argv[1], "--backup-child") == 0)
        return backupChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
    if (argc == 4 && qstrcmp(argv[1], "--restore-child") == 0)
        return restoreChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_backup.moc"
