// The window's start on a server database: a password the server asks for is asked until taken and
// never kept; a start that cannot reach its database offers 重试 and 修改连接设置.

#include "../support/testdatabase.h"
#include "app/accountlogin.h"
#include "app/databasesettings.h"
#include "app/startupsteps.h"
#include "store/accountroles.h"
#include "store/database.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestServerStart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ConnectionDescription m_where;

private slots:
    void initTestCase() {
        if (!testOnServer())
            QSKIP("runs on the test cluster only");
        // The test cluster asks this one role for a password; libpq's password file holds none.
        qputenv("PGPASSFILE", "/nonexistent");
        m_where = testDatabase(m_dir, QString());
        {
            QSqlDatabase admin = testserver::connect(m_where, QStringLiteral("admin"));
            QSqlQuery q(admin);
            QVERIFY2(
                q.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                                      "'hemlun_pw') THEN CREATE ROLE hemlun_pw LOGIN PASSWORD 'geheim'; "
                                      "END IF; END $$")),
                qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO hemlun_pw").arg(m_where.name)));
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        m_where.user = QStringLiteral("hemlun_pw");
    }

    // The password is asked until the server takes it, or the operator gives up.
    void thePasswordIsAskedUntilTaken_data() {
        QTest::addColumn<QList<std::optional<QString>>>("typed");
        QTest::addColumn<bool>("opens");
        using Typed = QList<std::optional<QString>>;
        QTest::newRow("right") << Typed{QStringLiteral("geheim")} << true;
        QTest::newRow("wrong, then right")
            << Typed{QStringLiteral("falsch"), QStringLiteral("geheim")} << true;
        QTest::newRow("wrong, then cancelled") << Typed{QStringLiteral("falsch"), std::nullopt} << false;
        QTest::newRow("cancelled") << Typed{std::nullopt} << false;
    }
    void thePasswordIsAskedUntilTaken() {
        QFETCH(QList<std::optional<QString>>, typed);
        QFETCH(bool, opens);
        ScriptedDialogs dialogs;
        for (const std::optional<QString>& password : typed)
            dialogs.answerInput(password);
        const std::shared_ptr<Database> db = startup::openDatabase(m_where, m_dir.filePath("hemlun.ini"));
        QCOMPARE(bool(db), opens);
        QStringList asked{
            QStringLiteral("数据库服务器（%1）要求输入密码。请输入密码：").arg(m_where.where())};
        if (typed.size() > 1)
            asked
                << QStringLiteral("数据库服务器（%1）拒绝了这个密码。请重新输入密码：").arg(m_where.where());
        QCOMPARE(dialogs.texts(), asked);
        if (db) // kept in memory for this run only
            QCOMPARE(db->description().password, *typed.last());
        QCOMPARE(dialogs.finish(), QString());
    }

    // A start that cannot reach its database offers 重试 and 修改连接设置 instead of ending; the
    // settings changed there are kept in hemlun.ini.
    void aStartThatFailsOffersRetryAndSettings() {
        ConnectionDescription wrong = testserver::cluster();
        wrong.name = QStringLiteral("nirgends");
        const ConnectionDescription right = testDatabase(m_dir, QString());
        const QString ini = m_dir.filePath(QStringLiteral("retry.ini"));
        {
            ScriptedDialogs dialogs;
            dialogs.answerChoice(QStringLiteral("重试"));
            dialogs.answerChoice(QStringLiteral("修改连接设置"));
            dialogs.answerInput(QStringLiteral("%1:%2/%3").arg(right.host).arg(right.port).arg(right.name));
            dialogs.answerInput(right.user);
            const std::shared_ptr<Database> db = startup::openDatabase(wrong, ini);
            QVERIFY(db);
            QCOMPARE(db->description().name, right.name);
            QCOMPARE(dialogs.shown().size(), 4);
            QVERIFY2(
                dialogs.shown().first().text.startsWith(QStringLiteral("数据库服务器上没有数据库“nirgends”")),
                qPrintable(dialogs.shown().first().text));
            QCOMPARE(dialogs.shown().first().kind, ScriptedDialogs::Kind::Choice);
            QCOMPARE(dialogs.shown().at(2).text, QStringLiteral("数据库服务器（主机:端口/数据库名）："));
            const QSettings kept(ini, QSettings::IniFormat);
            QCOMPARE(kept.value(QStringLiteral("database/name")).toString(), right.name);
            QCOMPARE(kept.value(QStringLiteral("database/port")).toInt(), right.port);
            QCOMPARE(dialogs.finish(), QString());
        }
        ScriptedDialogs quitting;
        quitting.answerChoice(QStringLiteral("退出"));
        QVERIFY(!startup::openDatabase(wrong, ini));
        QCOMPARE(quitting.finish(), QString());
    }

    // Where the server keeps the accounts as its roles, the login connects as the account named
    // with the password typed: the server refuses a wrong one, and the connection that gets in is
    // the account's own. The accounts' names are kept for the next login window; no password is.
    void anAccountLogsInAsItsServerRole() {
        const ConnectionDescription owner = testDatabase(m_dir, QString());
        const QString unique = QString::number(QCoreApplication::applicationPid());
        const QString clerk = QStringLiteral("王会计") + unique;
        const QString admin = QStringLiteral("主管") + unique;
        {
            auto db = Database::open(owner);
            QVERIFY2(db.ok(), qPrintable(db.error()));
            AccountRoles roles(**db);
            QVERIFY(roles.setUp().ok());
            QVERIFY(roles.add(admin, QStringLiteral("主管的密码1"), true).ok());
            QVERIFY(roles.add(clerk, QStringLiteral("richtig-1"), false).ok());
        }
        const QString ini = m_dir.filePath(QStringLiteral("accounts.ini"));
        startup::ServerAccountLogin logIn(owner, ini);
        QCOMPARE(logIn(clerk, QStringLiteral("falsch-99")).value(), false);
        QCOMPARE(logIn(QStringLiteral("没有这个人") + unique, QStringLiteral("richtig-1")).value(), false);
        QCOMPARE(logIn(clerk, QString()).value(), false); // never from libpq's password file
        QVERIFY(!logIn.database());
        QCOMPARE(logIn(clerk, QStringLiteral("richtig-1")).value(), true);
        QVERIFY(logIn.database());
        QSqlQuery who(logIn.database()->connection());
        QVERIFY(who.exec(QStringLiteral("SELECT current_user")) && who.next());
        QCOMPARE(who.value(0).toString(), clerk);
        QCOMPARE(datafolder::rememberedAccounts(ini), (QStringList{admin, clerk}));
        QFile kept(ini);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(!kept.readAll().contains("richtig"));
    }
};

QTEST_MAIN(TestServerStart)
#include "test_serverstart.moc"
