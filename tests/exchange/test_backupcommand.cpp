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
};

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "test_backupcommand.moc"
