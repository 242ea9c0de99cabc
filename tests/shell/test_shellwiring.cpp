// The shell's and the accounts' entries of the main window's menus, F1 and the tray, on the real
// main window.
#include "../support/windowtest.h"
#include "../workbench/workbenchfixture.h"
#include "shell/agreementdialog.h"
#include "shell/gettingstartedwindow.h"
#include "shell/helpwindow.h"
#include "shell/linkopener.h"
#include "shell/trayparking.h"
#include "shell/webpagewindow.h"
#include "users/userlistdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

using windowtest::withModal;

namespace {

// Records the URLs that the main window's links and buttons ask to open, so no browser or file
// manager starts.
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

    // Looks an action up by object name on the main window. A missing name stops the whole run
    // with qFatal rather than failing one check, because every caller uses the result straight
    // away.
    QAction* action(const QString& name) {
        QAction* a = f->window().findChild<QAction*>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }
    // Writes into the fixture folder's hemlun.ini. Every caller writes before f->open(), so the
    // window reads the value as it opens.
    void setAddress(const QString& key, const QString& address) {
        QSettings settings(QDir(f->folder()).filePath(QStringLiteral("hemlun.ini")), QSettings::IniFormat);
        settings.setValue(key, address);
    }

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        m_opener.opened.clear();
        // Installed after the fixture is made and removed after it is destroyed, so the opener is
        // in place for the window's whole life.
        LinkOpener::install(&m_opener);
    }
    void cleanup() {
        // An empty result from finish() is required of every test; it is checked before reset()
        // destroys the fixture that holds the dialogs.
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
        LinkOpener::install(nullptr);
    }

    void everyShellEntryIsEnabled() {
        // The tutorials are offered once they have an address.
        setAddress(QStringLiteral("web/newInvoiceTutorial"), QStringLiteral("https://example.com/new"));
        setAddress(QStringLiteral("web/templateTutorial"), QStringLiteral("https://example.com/templates"));
        f->open();
        // Every shell entry must be enabled. The two tutorials are in the list only because both
        // addresses were written above.
        for (const char* name : {"usermanage", "help", "gettingstarted", "addnewcap", "tempcap", "userform",
                                 "onlineask", "updatelist"})
            QVERIFY2(action(QString::fromUtf8(name))->isEnabled(), name);
    }

    // Each row names an action, the object name of the modal dialog it must open, and the hint the
    // form must show afterwards. A null tip skips the hint check.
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
        // The entry must bring up a modal QDialog; its object name is recorded for the comparison
        // below.
        QVERIFY(withModal<QDialog>([&] { action(entry)->trigger(); },
                                   [&](QDialog* dialog) { opened = dialog->objectName(); }));
        QCOMPARE(opened, window);
        // isNull rather than isEmpty: only rows that give a tip check the form's hint.
        if (!tip.isNull())
            QCOMPARE(w.form().tips().hint(), tip);
    }

    void tutorialsOpenTheirAddresses() {
        setAddress(QStringLiteral("web/templateTutorial"), QStringLiteral("https://example.com/templates"));
        f->open();
        // Only templateTutorial has an address here, so addnewcap is hidden and tempcap shown.
        // Triggering the hidden addnewcap must still open nothing.
        QVERIFY(!action(QStringLiteral("addnewcap"))->isVisible()); // no address: not offered
        QVERIFY(action(QStringLiteral("tempcap"))->isVisible());
        action(QStringLiteral("addnewcap"))->trigger(); // not set: nothing
        QVERIFY(m_opener.opened.isEmpty());
        action(QStringLiteral("tempcap"))->trigger();
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/templates"))});
    }

    // 开始使用 from 帮助工具: each step opens its window, the data folder opens in the file manager,
    // 下次不再显示 is kept in hemlun.ini, and 新增发票 starts an invoice on the main window.
    void gettingStartedOpensEachStep() {
        MainWindow& w = f->open();
        w.show();
        action(QStringLiteral("gettingstarted"))->trigger();
        auto* start = w.findChild<GettingStartedWindow*>();
        QVERIFY(start && start->isVisible());
        QCOMPARE(start->windowTitle(), QStringLiteral("开始使用"));
        // Each pair is a button caption in the getting-started window and the object name of the
        // dialog that button opens. Each dialog is rejected, so nothing is saved.
        const QList<std::pair<const char*, QString>> steps{{"新增销货单位", QStringLiteral("销货单位")},
                                                           {"新增购货单位", QStringLiteral("购货单位")}};
        for (const auto& [button, window] : steps) {
            QString opened;
            QVERIFY(withModal<QDialog>([&] { windowtest::click(start, QString::fromUtf8(button)); },
                                       [&](QDialog* dialog) {
                                           opened = dialog->objectName();
                                           dialog->reject();
                                       }));
            QCOMPARE(opened, window);
        }
        // The folder label shows the path with the platform's own separators.
        QCOMPARE(start->findChild<QLabel*>(QStringLiteral("数据文件夹"))->text(),
                 QDir::toNativeSeparators(f->folder()));
        windowtest::click(start, QStringLiteral("打开数据文件夹"));
        // The data folder goes to the opener as a local-file URL.
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(f->folder())});

        start->findChild<QCheckBox*>(QStringLiteral("下次不再显示"))->click();
        const QString ini = QDir(f->folder()).filePath(QStringLiteral("hemlun.ini"));
        // Ticking the box writes start/hideGettingStarted to hemlun.ini at once, and wantedAtStart
        // then reads that same file as not wanted.
        QCOMPARE(
            QSettings(ini, QSettings::IniFormat).value(QStringLiteral("start/hideGettingStarted")).toBool(),
            true);
        QVERIFY(!GettingStartedWindow::wantedAtStart(ini));

        windowtest::click(start, QStringLiteral("新增发票"));
        // The last step starts a new invoice on the main form.
        QVERIFY(w.form().isAddingNew());
        // QTRY_VERIFY keeps processing events until the window is gone, so a removal that happens
        // after the click still passes.
        QTRY_VERIFY(!w.findChild<GettingStartedWindow*>()); // the last step: it steps aside
    }

    // At the program's start 开始使用 comes up over the main window until 下次不再显示 is ticked.
    void gettingStartedAtTheStart_data() {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("not ticked: shown") << false;
        QTest::newRow("ticked: not shown") << true;
    }
    void gettingStartedAtTheStart() {
        QFETCH(bool, ticked);
        if (ticked)
            setAddress(QStringLiteral("start/hideGettingStarted"), QStringLiteral("true"));
        MainWindow& w = f->open(true);
        QCoreApplication::processEvents();
        QVERIFY(!w.findChild<GettingStartedWindow*>()); // the main window waits behind the login
        w.show();
        QCoreApplication::processEvents();
        auto* start = w.findChild<GettingStartedWindow*>();
        // The window appears only once the main window is shown, and only when the flag is not
        // set.
        QCOMPARE(start != nullptr, !ticked);
        if (start) {
            QVERIFY(start->isVisible());
            // When shown, the box starts unticked.
            QVERIFY(!start->findChild<QCheckBox*>(QStringLiteral("下次不再显示"))->isChecked());
        }
    }

    void helpEntryOpensAtTheStartAndF1AtTheWindow() {
        // The help document is copied into the fixture folder before open(), so the window can
        // find it there.
        QVERIFY(QFile::copy(QStringLiteral(":/seed/Hemlun软件帮助.html"),
                            QDir(f->folder()).filePath(QStringLiteral("Hemlun软件帮助.html"))));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        action(QStringLiteral("help"))->trigger();
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help);
        // The menu entry opens the document at its start, so no contents entry is selected.
        QCOMPARE(help->findChild<QTreeWidget*>(QStringLiteral("helpContents"))->currentItem(), nullptr);
        help->close();
        // processEvents lets the close finish, so the findChild after F1 meets the new help
        // window.
        QCoreApplication::processEvents();

        f->find<QLineEdit>(QStringLiteral("发票号"))->setFocus();
        // F1 in the invoice-number field must open help at the invoice section.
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
        // The minimise is followed by processEvents, so the window's tray helper has reacted
        // before visibility is checked.
        w.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(TestShellWiring)
#include "test_shellwiring.moc"
