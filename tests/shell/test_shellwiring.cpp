// The shell's and the accounts' entries of the main window's menus, F1 and the tray, on the real
// main window.
#include "../support/windowtest.h"
#include "../workbench/workbenchfixture.h"
#include "shell/agreementdialog.h"
#include "shell/helpwindow.h"
#include "shell/linkopener.h"
#include "shell/trayparking.h"
#include "shell/webpagewindow.h"
#include "users/userlistdialog.h"

#include <QAction>
#include <QMenuBar>
#include <QSettings>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

using windowtest::withModal;

namespace {

class RecordingOpener final : public LinkOpener {
public:
    QList<QUrl> opened;
    void open(const QUrl& url) override { opened.append(url); }
};

} // namespace

class TestShellWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;
    RecordingOpener m_opener;

    QAction* action(const QString& name) {
        QAction* a = f->window().findChild<QAction*>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    void setAddress(const QString& key, const QString& address) {
        QSettings settings(QDir(f->folder()).filePath(QStringLiteral("hemlun.ini")), QSettings::IniFormat);
        settings.setValue(key, address);
    }

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        m_opener.opened.clear();
        LinkOpener::install(&m_opener);
    }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
        LinkOpener::install(nullptr);
    }

    void everyShellEntryIsEnabled() {
        f->open();
        for (const char* name :
             {"usermanage", "help", "addnewcap", "tempcap", "userform", "onlineask", "updatelist"})
            QVERIFY2(action(QString::fromUtf8(name))->isEnabled(), name);
    }

    void windowsOpenFromTheMenus_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tip");
        QTest::newRow("用户管理") << "usermanage"
                                  << "用户管理" << QString();
        QTest::newRow("使用协议") << "userform"
                                  << "使用协议" << QString();
        QTest::newRow("在线反馈") << "onlineask"
                                  << "软件问题反馈"
                                  << "把您遇到的最新的问题\n\n及时反馈给我们";
        QTest::newRow("更新明细") << "updatelist"
                                  << "更新明细"
                                  << "最新更新及回复的内容\n\n在线提示我们的软件使用者";
    }
    void windowsOpenFromTheMenus() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, tip);
        MainWindow& w = f->open();
        w.show();
        QString opened;
        QVERIFY(withModal<QDialog>([&] { action(entry)->trigger(); },
                                   [&](QDialog* dialog) { opened = dialog->objectName(); }));
        QCOMPARE(opened, window);
        if (!tip.isNull())
            QCOMPARE(w.form().tips().hint(), tip);
    }

    void tutorialsOpenTheirAddresses() {
        setAddress(QStringLiteral("web/templateTutorial"), QStringLiteral("https://example.com/templates"));
        f->open();
        action(QStringLiteral("addnewcap"))->trigger(); // not set: nothing
        QVERIFY(m_opener.opened.isEmpty());
        action(QStringLiteral("tempcap"))->trigger();
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/templates"))});
    }

    void helpEntryOpensAtTheStartAndF1AtTheWindow() {
        QVERIFY(QFile::copy(QStringLiteral(":/seed/Hemlun软件帮助.html"),
                            QDir(f->folder()).filePath(QStringLiteral("Hemlun软件帮助.html"))));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(QStringLiteral("help"))->trigger();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help);
        QCOMPARE(help->findChild<QTreeWidget*>(QStringLiteral("helpContents"))->currentItem(), nullptr);
        help->close();
        QCoreApplication::processEvents();

        f->find<QLineEdit>(QStringLiteral("发票号"))->setFocus();
        QTest::keyClick(f->find<QLineEdit>(QStringLiteral("发票号")), Qt::Key_F1);
        help = w.findChild<HelpWindow*>();
        QVERIFY(help);
        QCOMPARE(help->findChild<QTreeWidget*>(QStringLiteral("helpContents"))
                     ->currentItem()
                     ->data(0, Qt::UserRole)
                     .toString(),
                 QStringLiteral("invoice"));
        help->close();
    }

    void linkStripAndTray() {
        setAddress(QStringLiteral("web/newInvoiceTutorial"), QStringLiteral("https://example.com/new"));
        MainWindow& w = f->open();
        w.show();
        auto* label = w.findChild<QLabel*>(QStringLiteral("Label32"));
        QVERIFY(label && label->isVisible());
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/new"))});
        // One tray helper watches the window; offscreen there is no tray, so minimising keeps the
        // window on the task bar.
        QCOMPARE(w.findChildren<TrayParking*>().size(), 1);
        w.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(TestShellWiring)
#include "test_shellwiring.moc"
