// The window's start on a server database that asks for a password: asked once, never kept.

#include "../support/testdatabase.h"
#include "app/startupsteps.h"
#include "store/database.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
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

    void thePasswordIsAskedOnce_data() {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("said");
        QTest::newRow("right") << std::optional<QString>(QStringLiteral("geheim")) << true << QString();
        QTest::newRow("wrong") << std::optional<QString>(QStringLiteral("falsch")) << false
                               << QStringLiteral("数据库服务器拒绝了用户名或密码（%1）：");
        QTest::newRow("cancelled") << std::optional<QString>() << false << QString();
    }
    void thePasswordIsAskedOnce() {
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, opens);
        QFETCH(QString, said);
        ScriptedDialogs dialogs;
        dialogs.answerInput(typed);
        const std::shared_ptr<Database> db = startup::openDatabase(m_where);
        QCOMPARE(bool(db), opens);
        QVERIFY(!dialogs.shown().isEmpty());
        QCOMPARE(dialogs.shown().first().text,
                 QStringLiteral("数据库服务器（%1）要求输入密码。请输入密码：").arg(m_where.where()));
        if (said.isEmpty()) {
            QCOMPARE(dialogs.shown().size(), 1);
        } else {
            QCOMPARE(dialogs.shown().size(), 2);
            QVERIFY2(dialogs.lastText().startsWith(said.arg(m_where.where())),
                     qPrintable(dialogs.lastText()));
            QVERIFY(!dialogs.lastText().contains(*typed));
        }
        if (db) // kept in memory for this run only
            QCOMPARE(db->description().password, *typed);
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestServerStart)
#include "test_serverstart.moc"
