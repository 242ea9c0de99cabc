#include "../support/testdatabase.h"
#include "codes/randomsource.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "ui/scripteddialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>

// The server goes away while the operator types: what was typed stays, the save and the status
// line say the connection is gone, and once the server takes connections again the same save
// goes through. The server is made unreachable for this database alone (no new connections, the
// window's ended), never stopped: other tests share it.
class TestServerLoss : public QObject {
    Q_OBJECT

    static void admin(const ConnectionDescription& d, const QString& statement) {
        ConnectionDescription server = d;
        server.name = QStringLiteral("postgres");
        {
            QSqlDatabase db = testserver::connect(server, QStringLiteral("admin"));
            QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    }

private slots:
    void initTestCase() {
        if (!testOnServer())
            QSKIP("runs on the test cluster only");
    }

    void whatWasTypedIsSavedOnceTheServerIsBack() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const ConnectionDescription d = testserver::freshDatabase();
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        InvoiceHeader h;
        h.number = QStringLiteral("00000001");
        h.date = QStringLiteral("2026-03-15");
        h.version = QStringLiteral("84");
        QVERIFY(InvoiceStore(**db).insert(h, CipherArea()).ok());
        hemlun::ScriptedRandomSource random({});
        MainWindow w(**db, random, WorkbenchSetup{dir.path(), QString(), QString(), false});
        auto* remark = w.findChild<QLineEdit*>(QStringLiteral("X_备注2"));
        remark->selectAll();
        remark->insert(QStringLiteral("断线时填写"));
        QVERIFY(w.form().isChanged());

        admin(d, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(d.name));
        admin(d, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                     .arg(d.name));
        const QString lost = QStringLiteral("与数据库服务器的连接已断开");
        QTRY_VERIFY_WITH_TIMEOUT(w.statusBar()->currentMessage().startsWith(lost), 2000);

        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("保存发票")), Qt::LeftButton);
        QVERIFY(!dialogs.shown().isEmpty());
        QVERIFY2(dialogs.shown().last().text.contains(lost), qPrintable(dialogs.shown().last().text));
        QCOMPARE(remark->text(), QStringLiteral("断线时填写"));
        QVERIFY(w.form().isChanged());

        admin(d, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(d.name));
        QTRY_VERIFY_WITH_TIMEOUT(!w.statusBar()->currentMessage().startsWith(lost), 5000);
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("保存发票")), Qt::LeftButton);
        QVERIFY(!w.form().isChanged());
        QCOMPARE(InvoiceStore(**db).byNumber(h.number).value()->remarks[1], QStringLiteral("断线时填写"));
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestServerLoss)
#include "test_serverloss.moc"
