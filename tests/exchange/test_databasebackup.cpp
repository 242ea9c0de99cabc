// Backup and restore through the store, on the engine the tests run on (the embedded file, or the
// test cluster with HEMLUN_TEST_PG): every row comes back exactly, a backup shows one moment, and a
// restore that fails or is stopped leaves the data as it was.

#include "../support/repeatednumbers.h"
#include "../support/testdatabase.h"
#include "backupfixture.h"
#include "exchange/backup.h"
#include "exchange/backupfolder.h"
#include "exchange/restore.h"
#include "store/accountroles.h"
#include "store/logstore.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

using namespace backupfixture;

namespace {

// Fixed clock for every job that jobOn builds, so backups and restores made in one test are
// stamped with the same time.
const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 30, 5));

// A seeded data folder whose database is on the engine under test.
struct Workstation {
    // Owns the seeded data folder; QTemporaryDir deletes it when the Workstation goes out of
    // scope, taking any embedded database file with it.
    QTemporaryDir dir;
    // Kept beside db so that tests can open a second, independent connection to the same database,
    // as the writer tests do.
    ConnectionDescription where;
    std::shared_ptr<Database> db;

    // Seeding and opening both abort the whole run with qFatal instead of failing one test,
    // because no slot can go on without a working database.
    Workstation() {
        if (!datafolder::seed(dir.path()))
            qFatal("seed failed");
        where = testDatabase(dir, datafolder::kDatabaseFile);
        auto opened = Database::open(where);
        if (!opened)
            qFatal("open failed: %s", qPrintable(opened.error()));
        // Takes the opened Database out of the Result only after the check above, so it is never
        // read from a failed result.
        db = *opened;
    }
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
};

// Builds the job every test here uses: version "1.0" and kNow are fixed, so results can be
// compared across runs. The progress callback defaults to empty; the tests that pass one return
// false from it to ask for a stop.
BackupJob jobOn(const QString& dataFolder, const QString& folder, BackupProgress progress = {}) {
    BackupJob job;
    job.dataFolder = dataFolder;
    job.folder = folder;
    job.programVersion = QStringLiteral("1.0");
    job.time = kNow;
    job.progress = std::move(progress);
    return job;
}

QMap<QString, QStringList> rowsOfFile(const QString& path) {
    // Creation::Never makes a missing backup file an error instead of quietly creating an empty
    // database that would compare as "no rows".
    auto db = Database::open(ConnectionDescription::sqliteFile(path), Database::Creation::Never);
    if (!db)
        qFatal("%s", qPrintable(db.error()));
    return rowsOf(**db);
}

// Lists the folders left in the data folder's safety-copy area. A failed or stopped restore must
// leave this list empty; a folder that does not exist also gives an empty list.
QStringList safetyCopies(const QString& dataFolder) {
    return QDir(QDir(dataFolder).filePath(backupfolder::kSafetyCopyFolder))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class TestDatabaseBackup : public QObject {
    Q_OBJECT

private slots:
    void backupThenRestoreGivesBackEveryRow() {
        Workstation here;
        addInvoice(*here.db, QStringLiteral("00000001"), QStringLiteral("办公椅"));
        addInvoice(*here.db, QStringLiteral("00000002"), QStringLiteral("书桌'\"引号"));
        // A deleted row before a kept one: keys are kept, not renumbered.
        QVERIFY(InvoiceStore(*here.db).remove(QStringLiteral("00000001")).ok());
        addInvoice(*here.db, QStringLiteral("00000003"), QStringLiteral("文件柜"));
        // Taken after the delete, so the snapshot holds the gap that 00000001 left, and the
        // restore must bring that gap back.
        const QMap<QString, QStringList> before = rowsOf(*here.db);
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        // The data-folder path goes into the job together with the destination, so the backup
        // covers both the database and the folder's files.
        QVERIFY2(backup::make(*here.db, jobOn(here.dir.path(), folder)).ok(), "backup failed");

        // The backup's database is a file of the embedded engine at this program's version.
        QCOMPARE(tableDump(QDir(folder).filePath(datafolder::kDatabaseFile)).value("user_version"),
                 QStringList{QString::number(schema::kVersion)});
        QCOMPARE(rowsOfFile(QDir(folder).filePath(datafolder::kDatabaseFile)), before);

        // Both an add and a delete after the backup: the restore has to remove 00000004 and bring
        // 00000002 back for the comparison below to hold.
        addInvoice(*here.db, QStringLiteral("00000004"), QStringLiteral("台灯"));
        QVERIFY(InvoiceStore(*here.db).remove(QStringLiteral("00000002")).ok());
        QString safetyCopy;
        // Passing &safetyCopy asks for the folder where the data as it was before the restore was
        // saved.
        const Status restored = restore::run(*here.db, jobOn(here.dir.path(), folder), &safetyCopy);
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        QCOMPARE(rowsOf(*here.db), before);
        // The log is the backup's, its last row the restore.
        LogStore::Filter restores;
        restores.action = QStringLiteral("恢复");
        // One entry from the start of the log's paging, with no filter; the checks expect it to be
        // the restore just done.
        const QVector<SeekRow<LogEntry>> newest = LogStore(*here.db).page({}, std::nullopt, ListSeek::start(), 1).value();
        QCOMPARE(newest.size(), 1);
        QCOMPARE(newest.first().record.action, QStringLiteral("恢复"));
        QCOMPARE(newest.first().record.object, QDir::toNativeSeparators(folder));
        // The filter counts every 恢复 entry, so exactly one shows that the restored log held none
        // of its own and only this restore was added.
        QCOMPARE(LogStore(*here.db).count(restores).value(), qint64(1));
        // 00000004 existed only between the backup and the restore, so finding it in the safety
        // copy shows the copy was taken from the data just before it was replaced.
        QVERIFY(rowsOfFile(QDir(safetyCopy).filePath(datafolder::kDatabaseFile))
                    .value(tables::invoiceHeaders().name)
                    .join(QString())
                    .contains(QStringLiteral("00000004")));

        // New rows take keys past the restored ones.
        addInvoice(*here.db, QStringLiteral("00000005"), QStringLiteral("书架"));
        // Rows are 00000002, 00000003 (restored) and 00000005 (new), hence three. The first
        // '|'-separated field of the new row must be numerically larger than that of 00000003.
        const QStringList headers = rowsOf(*here.db).value(tables::invoiceHeaders().name);
        QCOMPARE(headers.size(), 3);
        QVERIFY(headers.last().section(QLatin1Char('|'), 0, 0).toLongLong() >
                headers.at(1).section(QLatin1Char('|'), 0, 0).toLongLong());

        // The same backup restores into a data folder on the embedded engine too.
        Home other;
        // No safetyCopy pointer here; restore::run is called with only the database and the job.
        QVERIFY(restore::run(*other.db, jobOn(other.path(), folder)).ok());
        QCOMPARE(rowsOf(*other.db), before);
    }

    // An older backup is brought forward without its files changing: the backup stays as it was.
    void anOlderBackupRestoresAndStaysAsItWas() {
        Home source;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        QVERIFY(backup::make(*source.db, jobOn(source.path(), folder)).ok());
        {
            // A raw connection under its own name edits the backup file directly. The braces end
            // the QSqlDatabase handle before removeDatabase, which Qt expects of a connection that
            // is being removed.
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(QDir(folder).filePath(datafolder::kDatabaseFile));
            QVERIFY(old.open());
            // Made like a file of the first schema version: no calibrations yet.
            QVERIFY(QSqlQuery(old).exec(QStringLiteral("DROP TABLE 打印机校准")));
            QVERIFY(QSqlQuery(old).exec(QStringLiteral("PRAGMA user_version = 1")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        // Called after the edits and before the hashes are taken, so the snapshot below is of the
        // folder exactly as restore will read it.
        refreshManifest(folder);
        const QMap<QString, QByteArray> files = folderHashes(folder);

        Workstation here;
        const Status restored = restore::run(*here.db, jobOn(here.dir.path(), folder));
        QVERIFY2(restored.ok(), qPrintable(restored.error()));
        // The hashes taken before and after the restore must match, so the schema upgrade must
        // have worked on a copy, not on the backup's own files.
        QCOMPARE(folderHashes(folder), files);
        // No invoices were added to source, so the two headers are the ones the seeded Home folder
        // already held.
        QCOMPARE(rowsOf(*here.db).value(tables::invoiceHeaders().name).size(), 2);
    }

    void aWriteDuringTheBackupIsNotInIt() {
        // Only a server connection can write while the copy runs; on the embedded file the test is
        // skipped.
        if (!testOnServer())
            QSKIP("the embedded file keeps writers out while it is copied");
        Workstation here;
        addInvoice(*here.db, QStringLiteral("00000001"), QStringLiteral("办公椅"));
        const QMap<QString, QStringList> before = rowsOf(*here.db);
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        auto other = Database::open(here.where);
        QVERIFY(other.ok());
        // Counts progress reports for the database item. The write happens on the second report,
        // once copying has begun, and only once.
        int calls = 0;
        const auto writeMidway = [&](const QString& item, qint64, qint64) {
            // The second word on the database comes after the copy began to read.
            if (item == datafolder::kDatabaseFile && ++calls == 2) {
                addInvoice(**other, QStringLiteral("00000002"), QStringLiteral("书桌"));
                QSqlQuery q((*other)->connection());
                // Changes every line's name, so any row read after the copy began would show up in
                // the backup's comparison.
                q.exec(QStringLiteral("UPDATE 开出商品明细 SET 商品名称 = '改过的名称'"));
            }
            return true;
        };
        const Status made = backup::make(*here.db, jobOn(here.dir.path(), folder, writeMidway));
        QVERIFY2(made.ok(), qPrintable(made.error()));
        // Guards against a vacuous pass: if fewer than two reports came, the write never happened
        // during the backup.
        QVERIFY(calls >= 2);
        QCOMPARE(rowsOfFile(QDir(folder).filePath(datafolder::kDatabaseFile)), before);
        // Proves the write really reached the live database, so its absence from the backup means
        // something.
        QVERIFY(rowsOf(*here.db) != before);
    }

    // A writer at work elsewhere keeps a restore waiting for `busyTimeoutMs`: on the embedded file
    // while it keeps the current data, on the server while it takes the tables for itself. A stop
    // meanwhile ends the wait at once; either way nothing has changed.
    void aWriterIsWaitedForUntilAStop_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("busyTimeoutMs");
        QTest::addColumn<QString>("message");
        // With 5000 ms allowed, only the stop can end the wait within the two seconds checked
        // later.
        QTest::newRow("stopped") << true << 5000 << QStringLiteral("恢复已取消。");
        // 300 ms makes the wait run out; the expected message gives it as 0.3秒, and its wording
        // differs by engine.
        QTest::newRow("waited for long enough")
            << false << 300
            << (testOnServer() ? QStringLiteral("其他工作站正在写入数据库，等待0.3秒后仍未结束，请稍后再试。")
                               : QStringLiteral("无法保存恢复前的数据：数据库正被其他程序写入，"
                                                "等待0.3秒后仍未结束，请稍后再试。"));
    }
    void aWriterIsWaitedForUntilAStop() {
        QFETCH(bool, stop);
        QFETCH(int, busyTimeoutMs);
        QFETCH(QString, message);
        Workstation here;
        addInvoice(*here.db, QStringLiteral("00000001"), QStringLiteral("办公椅"));
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        QVERIFY(backup::make(*here.db, jobOn(here.dir.path(), folder)).ok());
        addInvoice(*here.db, QStringLiteral("00000002"), QStringLiteral("书桌"));
        const QMap<QString, QStringList> before = rowsOf(*here.db);

        const QString writer = QStringLiteral("writer elsewhere");
        {
            QSqlDatabase other;
            if (testOnServer()) {
                other = testserver::connect(here.where, writer);
            } else {
                other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer);
                other.setDatabaseName(here.where.file);
                QVERIFY(other.open());
            }
            QSqlQuery q(other);
            // Embedded: an exclusive transaction plus a DELETE that matches no row (ID < 0), which
            // holds the write lock without changing data. Server: a ROW EXCLUSIVE table lock held
            // to the end of the transaction.
            QVERIFY(q.exec(testOnServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(testOnServer() ? QStringLiteral("LOCK TABLE 购货单位 IN ROW EXCLUSIVE MODE")
                                          : QStringLiteral("DELETE FROM 购货单位 WHERE ID < 0")));
        }
        // The item the restore reports while it is blocked. The server waits on the database item;
        // the embedded engine waits while it copies the current database into the safety copy.
        const QString waitingAt = testOnServer()
                                      ? datafolder::kDatabaseFile
                                      : backupfolder::kSafetyCopyFolder + QStringLiteral("/DataBase.mdb");
        QElapsedTimer waiting;
        QElapsedTimer sinceStop;
        // The waiting timer starts at the first report of waitingAt. When stopping, the stop is
        // requested once more than 300 ms of waiting have passed, and from then on every call
        // returns false. This only works because progress keeps being reported during the wait.
        BackupJob job = jobOn(here.dir.path(), folder, [&](const QString& item, qint64, qint64) {
            if (item == waitingAt && !waiting.isValid())
                waiting.start();
            if (stop && waiting.isValid() && waiting.elapsed() > 300 && !sinceStop.isValid())
                sinceStop.start();
            return !sinceStop.isValid();
        });
        job.busyTimeoutMs = busyTimeoutMs;
        const Status restored = restore::run(*here.db, job);
        // Time from the stop request to the restore's return, or -1 when no stop was requested.
        const qint64 afterStop = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        // The writer is closed only after the restore has returned, so its lock lasted through the
        // whole wait.
        QSqlDatabase::database(writer).close();
        QSqlDatabase::removeDatabase(writer);

        QCOMPARE(restored.error(), message);
        // A stop is reported as Refused, a wait that ran out as Busy; in both cases data, safety
        // copies and the interrupted marker must be untouched.
        QCOMPARE(restored.kind(), stop ? ErrorKind::Refused : ErrorKind::Busy);
        if (stop) // well within the five seconds it would have waited
            QVERIFY2(afterStop >= 0 && afterStop < 2000, qPrintable(QString::number(afterStop)));
        QCOMPARE(rowsOf(*here.db), before);
        QCOMPARE(safetyCopies(here.dir.path()), QStringList());
        QVERIFY(restore::interruptedSafetyCopy(here.dir.path()).isEmpty());
    }

    void aFailedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("message");
        QTest::newRow("stopped while the data is replaced") << "stop" << QStringLiteral("恢复已取消。");
        QTest::newRow("a value the server cannot store")
            << "text in a number column" << QStringLiteral("数据表“开出商品明细”第1行：");
        QTest::newRow("a number stored twice")
            << "number twice"
            << QStringLiteral("要恢复的数据中有重复的发票号：00000007。服务器数据库中的发票号不能重复，"
                              "请先在单机上用“数据检查”更正发票号。");
    }

    void aFailedRestoreChangesNothing() {
        QFETCH(QString, spoil);
        QFETCH(QString, message);
        if (!testOnServer())
            QSKIP("the embedded engine's restore has its own tests in test_backup");
        // The backup, made on the embedded engine, holds what the server cannot take.
        Home source;
        addInvoice(*source.db, QStringLiteral("00000007"), QStringLiteral("打印机"));
        QSqlQuery q(source.db->connection());
        // The embedded engine accepts the text in the number column, so the backup carries a value
        // the server cannot store.
        if (spoil == QLatin1String("text in a number column"))
            QVERIFY(q.exec(QStringLiteral("UPDATE 开出商品明细 SET 单价 = '一百'")));
        if (spoil == QLatin1String("number twice"))
            storeAgain(*source.db, QStringLiteral("00000007"));
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        QVERIFY(backup::make(*source.db, jobOn(source.path(), folder)).ok());

        Workstation here;
        addInvoice(*here.db, QStringLiteral("00000001"), QStringLiteral("办公椅"));
        const QMap<QString, QStringList> before = rowsOf(*here.db);
        bool replacing = false;
        // Items of the safety copy are reported by names inside its folder, so the first report of
        // the plain database file with done > 0 marks the start of replacing. After that, only the
        // "stop" row returns false.
        const auto stopWhileReplacing = [&](const QString& item, qint64 done, qint64) {
            // The safety copy is made first; its items are named inside its folder.
            replacing = replacing || (item == datafolder::kDatabaseFile && done > 0);
            return !(spoil == QLatin1String("stop") && replacing);
        };
        QString safetyCopy;
        const Status restored =
            restore::run(*here.db, jobOn(here.dir.path(), folder, stopWhileReplacing), &safetyCopy);
        QVERIFY(!restored.ok());
        // startsWith because, for the bad value, text from the server follows the fixed prefix.
        QVERIFY2(restored.error().startsWith(message), qPrintable(restored.error()));
        QCOMPARE(rowsOf(*here.db), before);
        // The safety copy is reported only when the restore succeeds; every failure here leaves
        // the pointer empty and no folder behind.
        QVERIFY(safetyCopy.isEmpty());
        QCOMPARE(safetyCopies(here.dir.path()), QStringList());
        QVERIFY(restore::interruptedSafetyCopy(here.dir.path()).isEmpty());
    }

    // Only the tables' owner may replace a server's content: an account is told so before anything
    // is read or changed, not with the server's "permission denied".
    void anAccountCannotRestoreTheServer() {
        if (!testOnServer())
            QSKIP("the server's accounts");
        Home source;
        addInvoice(*source.db, QStringLiteral("00000007"), QStringLiteral("打印机"));
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        QVERIFY(backup::make(*source.db, jobOn(source.path(), folder)).ok());

        Workstation here;
        addInvoice(*here.db, QStringLiteral("00000001"), QStringLiteral("办公椅"));
        // Sets up the account roles before adding a non-owner account; both must succeed as the
        // owner.
        QVERIFY(AccountRoles(*here.db).setUp().ok());
        // The process id makes the account name differ between processes that share the test
        // cluster.
        const QString clerk = QStringLiteral("restorer") + QString::number(QCoreApplication::applicationPid());
        QVERIFY(AccountRoles(*here.db).add(clerk, QStringLiteral("Kasse 123"), false).ok());
        const QMap<QString, QStringList> before = rowsOf(*here.db);
        {
            // A copy of the owner's connection with only the user and password changed, so the
            // account reaches the same database.
            ConnectionDescription d = here.db->description();
            d.user = clerk;
            d.password = QStringLiteral("Kasse 123");
            std::shared_ptr<Database> asAccount = Database::open(d, Database::Creation::Never).value();
            QString safetyCopy;
            const Status restored = restore::run(*asAccount, jobOn(here.dir.path(), folder), &safetyCopy);
            // Refused before anything is read: the database still matches the earlier snapshot,
            // and no safety copy was made.
            QVERIFY(restored.is(ErrorKind::Refused));
            QCOMPARE(restored.error(), QStringLiteral("账户“%1”不能恢复服务器上的数据：恢复会替换全部数据，只有数据库所有者"
                                                      "（建立数据库时使用的账户）可以恢复。请用该账户登录后再恢复。")
                                           .arg(clerk));
            QVERIFY(safetyCopy.isEmpty());
        }
        QCOMPARE(rowsOf(*here.db), before);
        // Removes the account so it does not stay behind on the cluster.
        QVERIFY(AccountRoles(*here.db).remove(clerk).ok());
    }
};

// Runs the tests with a QCoreApplication, since nothing in them needs a window.
QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "test_databasebackup.moc"
