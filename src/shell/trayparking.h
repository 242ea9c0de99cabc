#pragma once

#include <QByteArray>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;
class QWidget;

// Parks the main window in the system tray when it is minimised and brings it back on
// a left double-click of the icon. Watches the window itself: its size while shown, minimising and
// closing (which removes the icon). Without a tray on the desktop the window minimises as usual, as
// it would otherwise vanish with no way back. Many Linux desktops hand a tray icon only its context
// menu, so the icon also has one: 显示主界面 and 退出.
class TrayParking : public QObject {
    Q_OBJECT
public:
    using TrayAvailable = std::function<bool()>;

    // `releaseText` goes into the icon's tip. `trayAvailable` tells whether the desktop has a tray.
    TrayParking(QWidget* window, const QString& releaseText,
                TrayAvailable trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable);

    // Shows the icon (one icon however often) and hides the window. False, with the
    // window left as it is, when the desktop has no tray.
    bool park();
    // Shows the window at the place and size it had before it was minimised, maximised again if it
    // was, and brings it to the front. The icon stays until the window closes.
    void restore();

    // The tray icon; null until the window was first parked.
    QSystemTrayIcon* icon() const { return m_icon; }
    // "Hemlun增值税发票打印管理系统 V" + version, and a second line that says how to come back.
    static QString tip(const QString& releaseText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void quit();

    QWidget* m_window;
    QString m_releaseText;
    TrayAvailable m_trayAvailable;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QByteArray m_shownGeometry;                        // place and size while last shown
    Qt::WindowStates m_shownState = Qt::WindowNoState; // before it was minimised
};
