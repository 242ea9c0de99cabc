/*
 * Tests TrayParking, which parks a main window in the system tray when it is minimised. init
 * builds a fresh Window and a TrayParking on it, passing a lambda that reports m_trayAvailable, so
 * a test can act as if there were no tray by clearing that flag before minimising. The tray icon
 * is reached through m_tray->icon(), and tests drive it by emitting its activated signal directly.
 * Window can refuse its close, which the context-menu test uses to check that a refused quit
 * leaves the window shown.
 */
#include "shell/trayparking.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

namespace {

// A main window that, like ours, may refuse to close.
class Window : public QMainWindow {
public:
    // Set by a test to make closeEvent ignore the close.
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

} // namespace

class TestTray : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> m_window;
    bool m_trayAvailable = true;
    TrayParking* m_tray = nullptr;

    // processEvents lets the state change reach TrayParking before the test checks visibility.
    void minimise() {
        m_window->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        m_window = std::make_unique<Window>();
        m_trayAvailable = true;
        // The callback reads m_trayAvailable each time it is called, not once here, so a test can
        // clear the flag after init.
        m_tray = new TrayParking(m_window.get(), QStringLiteral("1.0"), [this] { return m_trayAvailable; });
        m_window->resize(700, 500);
        m_window->show();
        // Waiting for exposure makes sure the window is really on screen before a test minimises
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void tipNamesTheVersion() {
        // Only the tip's first line is checked: the program name followed by V and the version
        // passed in.
        QCOMPARE(TrayParking::tip(QStringLiteral("1.0")).section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Hemlun增值税发票打印管理系统 V1.0"));
    }

    void minimisingParksInTheTray() {
        minimise();
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_tray->icon());
        QVERIFY(m_tray->icon()->isVisible());
        QCOMPARE(m_tray->icon()->toolTip(), TrayParking::tip(QStringLiteral("1.0")));
        QVERIFY(!m_tray->icon()->icon().isNull());
    }

    void withoutTrayTheWindowOnlyMinimises() {
        m_trayAvailable = false;
        minimise();
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->isMinimized());
        // With no tray no icon is made at all, so icon() is null.
        QVERIFY(!m_tray->icon());
    }

    void onlyDoubleClickRestores_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("restores");
        // Of the four activation reasons only DoubleClick restores the window.
        QTest::newRow("double-click") << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << false;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
        QTest::newRow("context menu") << int(QSystemTrayIcon::Context) << false;
    }
    void onlyDoubleClickRestores() {
        QFETCH(int, reason);
        QFETCH(bool, restores);
        m_window->resize(640, 480);
        minimise();
        emit m_tray->icon()->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(m_window->isVisible(), restores);
        if (restores) {
            QVERIFY(!m_window->isMinimized());
            // The restored window keeps the size it had before it was minimised.
            QCOMPARE(m_window->size(), QSize(640, 480));
            // The icon stays until the window closes.
            QVERIFY(m_tray->icon()->isVisible());
        }
    }

    // A trip to the tray keeps the window's place and size, and a maximised window comes back so.
    void comesBackAsItWas_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("placed by the operator") << false;
        QTest::newRow("maximised") << true;
    }
    void comesBackAsItWas() {
        QFETCH(bool, maximised);
        // An unusual position and size, so a restore that dropped the geometry would show.
        m_window->setGeometry(QRect(137, 91, 640, 480));
        if (maximised)
            m_window->showMaximized();
        QCoreApplication::processEvents();
        const QRect before = m_window->geometry();
        minimise();
        QVERIFY(!m_window->isVisible());
        emit m_tray->icon()->activated(QSystemTrayIcon::DoubleClick);
        QCoreApplication::processEvents();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
        QCOMPARE(m_window->isMaximized(), maximised);
        // QTRY_COMPARE polls, because the restored geometry may only settle after further events.
        QTRY_COMPARE(m_window->geometry(), before);
        if (maximised) { // and un-maximising still finds the place it had before
            m_window->showNormal();
            QCoreApplication::processEvents();
            // The normal geometry from before maximising must survive the trip to the tray.
            QCOMPARE(m_window->geometry(), QRect(137, 91, 640, 480));
        }
    }

    void secondTripKeepsOneIcon() {
        minimise();
        emit m_tray->icon()->activated(QSystemTrayIcon::DoubleClick);
        minimise();
        QVERIFY(!m_window->isVisible());
        // Counting QSystemTrayIcon children shows that a second minimise reuses the first icon
        // instead of adding another.
        QCOMPARE(m_window->findChildren<QSystemTrayIcon*>().size(), 1);
        QVERIFY(m_tray->icon()->isVisible());
    }

    void contextMenuShowsAndQuits() {
        minimise();
        QMenu* menu = m_tray->icon()->contextMenu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        // Exactly two entries, in this order: show the main window, then quit.
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("显示主界面"));
        QCOMPARE(actions[1]->text(), QStringLiteral("退出"));

        actions[0]->trigger();
        QVERIFY(m_window->isVisible());
        minimise();

        // Closing refused (unsaved data kept): the window stays, shown, not behind a removed icon.
        m_window->refuseClose = true;
        // The quit is refused, so the window must come back shown instead of staying hidden behind
        // an icon that was removed.
        actions[1]->trigger();
        QVERIFY(m_window->isVisible());
        m_window->refuseClose = false;
        minimise();
        actions[1]->trigger();
        QVERIFY(!m_window->isVisible());
        // An accepted quit hides the window and hides the icon.
        QVERIFY(!m_tray->icon()->isVisible());
    }

    void closingRemovesTheIcon() {
        minimise();
        emit m_tray->icon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(m_tray->icon()->isVisible());
        // close() returns true only when the close was accepted, and the icon is hidden with the
        // window.
        QVERIFY(m_window->close());
        QVERIFY(!m_tray->icon()->isVisible());
    }
};

QTEST_MAIN(TestTray)
#include "test_tray.moc"
