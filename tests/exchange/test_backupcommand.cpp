#include "app/backupcommand.h"
#include "backupfixture.h"
#include "exchange/backupfolder.h"

using namespace backupfixture;

// The exit statuses of `hemlun backup` and `hemlun restore`, each step on the state the steps
// before it left.
class TestBackupCommand : public QObject {
    Q_OBJECT

private slots:
    void exitStatuses() {
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        const QString fresh = out.filePath(QStringLiteral("新数据文件夹"));
        writeFile(out.filePath(QStringLiteral("a file")), "x");
        writeFile(out.filePath(QStringLiteral("foreign/DataBase.mdb")), QByteArray(4096, 'x'));
        const auto run = [&](const QStringList& args, const QString& data) {
            return backupcommand::run(args, data, QStringLiteral("1.0"));
        };

        QCOMPARE(run({"backup"}, home.path()), 1);
        QCOMPARE(run({"backup", folder, "--force"}, home.path()), 1);
        QCOMPARE(run({"restore", folder, "--overwrite"}, home.path()), 1);
        QCOMPARE(run({"backup", folder}, out.filePath(QStringLiteral("empty"))), 2); // nothing to back up
        QCOMPARE(run({"backup", out.filePath(QStringLiteral("a file/sub"))}, home.path()), 3);

        QCOMPARE(run({"backup", folder}, home.path()), 0);
        QCOMPARE(run({"backup", folder}, home.path()), 3); // holds a backup already
        QCOMPARE(run({"backup", folder, "--overwrite"}, home.path()), 0);

        QCOMPARE(run({"restore", out.filePath(QStringLiteral("nowhere"))}, home.path()), 2);
        QCOMPARE(run({"restore", out.filePath(QStringLiteral("foreign"))}, home.path()), 2);
        QVERIFY(!QFileInfo::exists(home.path(backupfolder::kSafetyCopyFolder)));

        QCOMPARE(run({"restore", folder}, home.path()), 0);
        QCOMPARE(QDir(home.path(backupfolder::kSafetyCopyFolder))
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                     .size(),
                 1);
        // A data folder that does not exist yet takes the backup as a whole.
        QCOMPARE(run({"restore", folder}, fresh), 0);
        QCOMPARE(tableDump(QDir(fresh).filePath(datafolder::kDatabaseFile)), tableDump(home.db->path()));
        QCOMPARE(readFile(QDir(fresh).filePath(kSecondFolder + QStringLiteral("/84.grf"))),
                 readFile(home.path(kSecondFolder + QStringLiteral("/84.grf"))));
    }

    // A damaged or empty DataBase.mdb is what a restore is for: it is kept, whole, in a safety copy
    // of its own, and the backup is restored; a backup that would be refused leaves it in place.
    void restoreOverADamagedDatabase_data() {
        QTest::addColumn<bool>("truncated"); // else empty
        QTest::newRow("empty") << false;
        QTest::newRow("cut in half") << true;
    }
    void restoreOverADamagedDatabase() {
        QFETCH(bool, truncated);
        Home home;
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("备份"));
        const auto backedUp = tableDump(home.db->path());
        QVERIFY(backupcommand::run({"backup", folder}, home.path(), QStringLiteral("1.0")) == 0);
        home.db.reset();
        QByteArray damaged = readFile(home.path(datafolder::kDatabaseFile));
        damaged.truncate(truncated ? damaged.size() / 2 : 0);
        writeFile(home.path(datafolder::kDatabaseFile), damaged);

        QCOMPARE(backupcommand::run({"restore", out.filePath(QStringLiteral("nowhere"))}, home.path(),
                                    QStringLiteral("1.0")),
                 2);
        QCOMPARE(readFile(home.path(datafolder::kDatabaseFile)), damaged);

        QCOMPARE(backupcommand::run({"restore", folder}, home.path(), QStringLiteral("1.0")), 0);
        QCOMPARE(tableDump(home.path(datafolder::kDatabaseFile)), backedUp);
        const QDir safety(home.path(backupfolder::kSafetyCopyFolder));
        const QStringList copies = safety.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(!copies.isEmpty());
        QCOMPARE(readFile(safety.filePath(copies.first() + QStringLiteral("/DataBase.mdb"))), damaged);
    }
};

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "test_backupcommand.moc"
