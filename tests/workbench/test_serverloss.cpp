#include "../support/testdatabase.h"
#include "codes/randomsource.h"
#include "shell/gettingstartedwindow.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/sqlquery.h"
#include "ui/scripteddialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/types.h>

// Presses 取消 of the window's wait once it has shown for a while, the windows painting on
// meanwhile (the timer runs); keeps what the wait said it waited for.
struct CancelTheWait {
    QTimer timer;
    int looks = 0;
    bool pressed = false;
    QString said;
    CancelTheWait() {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++looks;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = top->objectName() == QStringLiteral("等待数据库服务器")
                                ? qobject_cast<QDialog*>(top)
                                : top->findChild<QDialog*>(QStringLiteral("等待数据库服务器"));
                if (!box || !box->isVisible() || pressed)
                    continue;
                said = box->findChild<QLabel*>(QStringLiteral("等待原因"))->text();
                if (looks > 20) {
                    pressed = true;
                    QTest::mouseClick(box->findChild<QAbstractButton*>(QStringLiteral("取消")),
                                      Qt::LeftButton);
                }
            }
        });
        timer.start();
    }
};

// The server goes away while the operator types: what was typed stays, the save and the status
// line say the connection is gone, and once the server takes connections again the same save
// goes through. The server is made unreachable for this database alone (no new connections, the
// window's ended), never stopped: other tests share it.
class TestServerLoss : public QObject {
    Q_OBJECT

    // The invoice each window below shows and saves.
    static inline const QString kNumber = QStringLiteral("00000001");
    static bool storeOneInvoice(const Database& db) {
        InvoiceHeader h;
        h.number = kNumber;
        h.date = QStringLiteral("2026-03-15");
        h.version = QStringLiteral("84");
        return InvoiceStore(db).insert(h, CipherArea()).ok();
    }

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
        QVERIFY(storeOneInvoice(**db));
        hemlun::ScriptedRandomSource random({});
        MainWindow w(**db, random, WorkbenchSetup{dir.path(), QString(), QString(), false});
        // The status line names the server the data is on.
        auto* server = w.findChild<QLabel*>(QStringLiteral("服务器"));
        QVERIFY(server);
        QCOMPARE(server->text(), QStringLiteral("服务器 %1:%2/%3").arg(d.host).arg(d.port).arg(d.name));
        // The test cluster is on this computer: no warning for its connection without TLS.
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("连接未加密")));
        // So does 开始使用, beside the folder that keeps only this workstation's own files.
        w.findChild<QAction*>(QStringLiteral("gettingstarted"))->trigger();
        auto* start = w.findChild<GettingStartedWindow*>();
        QVERIFY(start);
        QCOMPARE(
            start->findChild<QLabel*>(QStringLiteral("数据位置说明"))->text(),
            QStringLiteral("发票、购销单位、商品和用户等数据保存在数据库服务器 %1:%2/%3 上，由各工作站共用；"
                           "此文件夹中保存本工作站的打印模板和设置。")
                .arg(d.host)
                .arg(d.port)
                .arg(d.name));
        start->close();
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
        QCOMPARE(InvoiceStore(**db).byNumber(kNumber).value()->remarks[1], QStringLiteral("断线时填写"));
        QCOMPARE(dialogs.finish(), QString());
    }

    // The server process of the window's connection is stopped (kill -STOP): it keeps the
    // connection but answers nothing. The status line says so within five seconds; a save shows the
    // wait with 取消 while the window paints on, and 取消 ends it, keeping what was typed. Once the
    // server answers again the same save goes through.
    void aServerThatDoesNotAnswerIsSaidAndWaitedFor() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const ConnectionDescription d = testserver::freshDatabase();
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QVERIFY(storeOneInvoice(**db));
        const pid_t backend =
            pid_t(sql::singleValue((*db)->connection(), QStringLiteral("SELECT pg_backend_pid()"))
                      .value()
                      .toLongLong());
        hemlun::ScriptedRandomSource random({});
        MainWindow w(**db, random, WorkbenchSetup{dir.path(), QString(), QString(), false});
        w.show();
        auto* remark = w.findChild<QLineEdit*>(QStringLiteral("X_备注2"));
        remark->selectAll();
        remark->insert(QStringLiteral("停顿时填写"));

        QVERIFY(::kill(backend, SIGSTOP) == 0);
        struct Resume {
            pid_t pid;
            ~Resume() { ::kill(pid, SIGCONT); }
        } resume{backend};
        QTRY_COMPARE_WITH_TIMEOUT(
            w.statusBar()->currentMessage(),
            QStringLiteral("数据库服务器没有响应，正在等待；已填写的内容保留在窗口中。"), 5000);

        CancelTheWait cancel;
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("保存发票")), Qt::LeftButton);
        QVERIFY(cancel.pressed);
        QVERIFY(!dialogs.shown().isEmpty());
        QVERIFY2(dialogs.shown().last().text.contains(QStringLiteral("已取消等待数据库服务器")),
                 qPrintable(dialogs.shown().last().text));
        QCOMPARE(remark->text(), QStringLiteral("停顿时填写"));
        QVERIFY(w.form().isChanged());

        ::kill(backend, SIGCONT);
        QTRY_VERIFY_WITH_TIMEOUT(
            w.statusBar()->currentMessage() == QStringLiteral("已重新连接数据库服务器。") ||
                w.statusBar()->currentMessage() == QStringLiteral("数据库服务器已恢复响应。"),
            10000);
        dialogs.clearShown();
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("保存发票")), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        QCOMPARE(InvoiceStore(**db).byNumber(kNumber).value()->remarks[1], QStringLiteral("停顿时填写"));
        QCOMPARE(dialogs.finish(), QString());
    }

    // Another workstation's import holds the invoices: a save waits, the wait says so, and 取消
    // ends it on the server, keeping what was typed.
    void aSaveBehindAnImportSaysSo() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const ConnectionDescription d = testserver::freshDatabase();
        auto db = Database::open(d);
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QVERIFY(storeOneInvoice(**db));
        hemlun::ScriptedRandomSource random({});
        MainWindow w(**db, random, WorkbenchSetup{dir.path(), QString(), QString(), false});
        w.show();
        auto* remark = w.findChild<QLineEdit*>(QStringLiteral("X_备注2"));
        remark->selectAll();
        remark->insert(QStringLiteral("导入时填写"));

        {
            QSqlDatabase import =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("import"));
            import.setHostName(d.host);
            import.setPort(d.port);
            import.setDatabaseName(d.name);
            import.setUserName(d.user);
            import.setConnectOptions(QStringLiteral("application_name=") +
                                     ConnectionDescription::importApplication());
            QVERIFY(import.open());
            QSqlQuery q(import);
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY(q.exec(QStringLiteral("LOCK TABLE 主信息 IN EXCLUSIVE MODE")));

            CancelTheWait cancel;
            QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("保存发票")), Qt::LeftButton);
            QVERIFY(cancel.pressed);
            QCOMPARE(cancel.said, QStringLiteral("另一工作站正在导入数据，请稍候或取消"));
            QVERIFY(!dialogs.shown().isEmpty());
            QVERIFY2(dialogs.shown().last().text.contains(QStringLiteral("已取消等待数据库服务器")),
                     qPrintable(dialogs.shown().last().text));
            QCOMPARE(remark->text(), QStringLiteral("导入时填写"));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            import.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("import"));
        dialogs.clearShown();
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("保存发票")), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestServerLoss)
#include "test_serverloss.moc"
