// The automatic backup on closing, as the program makes it once its windows are gone: off the
// window's thread, with a small progress window and 取消.

#include "../support/progresscancel.h"
#include "backupfixture.h"
#include "exchange/autobackup.h"
#include "exchange/autobackupnotice.h"

#include <QApplication>
#include <QSqlError>

using namespace backupfixture;

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(18, 5, 0));

// Another program writing: it holds the database file exclusively until destroyed.
struct OtherProgram {
    QString name = QStringLiteral("other program");
    explicit OtherProgram(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("BEGIN EXCLUSIVE")) ||
            !q.exec(QStringLiteral("INSERT INTO 购货单位(G_名称) VALUES('未提交')")))
            qFatal("other program: %s", qPrintable(q.lastError().text()));
    }
    ~OtherProgram() {
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
};

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestClosingBackup : public QObject {
    Q_OBJECT

private slots:
    void aDueBackupIsMadeAndLogged() {
        Home home;
        const auto outcome = runAutoBackupShowingProgress(*home.db, home.path(), QStringLiteral("1.0"), kNow);
        QVERIFY(outcome);
        QVERIFY2(outcome->status.ok(), qPrintable(outcome->status.error()));
        QVERIFY(!outcome->cancelled);
        const QDir made(home.path(QStringLiteral("自动备份")));
        QCOMPARE(entries(made.path()), (QStringList{"20261213", "自动备份.log"}));
        QCOMPARE(tableDump(made.filePath(QStringLiteral("20261213/DataBase.mdb"))),
                 tableDump(home.db->path()));
        QVERIFY(readFile(made.filePath(QStringLiteral("自动备份.log")))
                    .endsWith(QStringLiteral(" 自动备份完成：%1\n")
                                  .arg(QDir::toNativeSeparators(made.filePath(QStringLiteral("20261213"))))
                                  .toUtf8()));
        // Closing again the same day makes none, and shows nothing.
        QVERIFY(
            !runAutoBackupShowingProgress(*home.db, home.path(), QStringLiteral("1.0"), kNow.addSecs(60)));
    }

    // 取消, at a step or while another program keeps the database locked, leaves nothing in
    // 自动备份: no folder, no log, no failure to show at the next start, and the backup stays due.
    void cancelLeavesNothingAndNoFailure_data() {
        QTest::addColumn<QString>("heldAt");
        QTest::addColumn<bool>("locked");
        QTest::newRow("copying the database") << QStringLiteral("DataBase.mdb") << false;
        QTest::newRow("copying a template") << QStringLiteral("默认模板/84.grf") << false;
        QTest::newRow("checking the copy") << QStringLiteral("检查备份副本") << false;
        QTest::newRow("waiting for another program") << QString() << true;
    }
    void cancelLeavesNothingAndNoFailure() {
        QFETCH(QString, heldAt);
        QFETCH(bool, locked);
        Home home;
        autobackup::settings(home.path()); // writes its keys into hemlun.ini
        const auto before = folderHashes(home.path());
        const auto rows = tableDump(home.db->path());
        std::unique_ptr<OtherProgram> other;
        if (locked)
            other = std::make_unique<OtherProgram>(home.db->path());

        ProgressCancel cancel(heldAt);
        const backupprogress::ObservedSteps observed(cancel.observer());
        const auto outcome = runAutoBackupShowingProgress(*home.db, home.path(), QStringLiteral("1.0"), kNow);
        other.reset();

        QVERIFY(cancel.pressed());
        QCOMPARE(cancel.title, QStringLiteral("软件提示"));
        QCOMPARE(cancel.button, QStringLiteral("取消"));
        // The label names the step before the one held, if any.
        QVERIFY2(locked ? cancel.label == QStringLiteral("正在自动备份数据…")
                        : cancel.label.startsWith(QStringLiteral("正在自动备份数据")),
                 qPrintable(cancel.label));
        QVERIFY(outcome && outcome->cancelled);
        QCOMPARE(outcome->status.kind(), ErrorKind::Refused);
        QCOMPARE(entries(home.path(QStringLiteral("自动备份"))), QStringList());
        QCOMPARE(folderHashes(home.path()), before);
        QCOMPARE(tableDump(home.db->path()), rows);
        QCOMPARE(autobackup::takeUnreportedFailure(home.path()), QString());
        QVERIFY(autobackup::dueBackup(home.path(), QStringLiteral("1.0"), kNow.addSecs(60)));
    }

    // A backup that fails is logged and kept to be shown once at the next start, as before.
    void aFailureIsLoggedAndShownOnce() {
        Home home;
        writeFile(home.path(QStringLiteral("自动备份/20261213")), "a file in the way");
        const auto outcome = runAutoBackupShowingProgress(*home.db, home.path(), QStringLiteral("1.0"), kNow);
        QVERIFY(outcome && !outcome->status.ok() && !outcome->cancelled);
        QVERIFY(readFile(home.path(QStringLiteral("自动备份/自动备份.log"))).contains("自动备份失败"));
        QVERIFY(autobackup::takeUnreportedFailure(home.path())
                    .startsWith(QStringLiteral("2026-12-13 18:05 自动备份失败：")));
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TestClosingBackup test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_closingbackup.moc"
