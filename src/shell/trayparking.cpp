#include "shell/trayparking.h"

#include "shell/appicon.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

TrayParking::TrayParking(QWidget* window, const QString& releaseText, TrayAvailable trayAvailable)
    : QObject(window), m_window(window), m_releaseText(releaseText),
      m_trayAvailable(std::move(trayAvailable)), m_shownGeometry(window->saveGeometry()) {
    window->installEventFilter(this);
}

QString TrayParking::tip(const QString& releaseText) {
    return QStringLiteral("Hemlun增值税发票打印管理系统 V") + releaseText + QLatin1Char('\n') +
           QStringLiteral("双击图标显示主界面");
}

bool TrayParking::park() {
    if (!m_trayAvailable())
        return false;
    if (!m_icon) {
        m_icon =
            new QSystemTrayIcon(m_window->windowIcon().isNull() ? appIcon() : m_window->windowIcon(), this);
        m_icon->setObjectName(QStringLiteral("trayIcon"));
        m_icon->setToolTip(tip(m_releaseText));
        m_menu = new QMenu(m_window);
        m_menu->setObjectName(QStringLiteral("trayMenu"));
        QAction* show = m_menu->addAction(QStringLiteral("显示主界面"));
        show->setObjectName(QStringLiteral("显示主界面"));
        QAction* exit = m_menu->addAction(QStringLiteral("退出"));
        exit->setObjectName(QStringLiteral("退出"));
        connect(show, &QAction::triggered, this, &TrayParking::restore);
        connect(exit, &QAction::triggered, this, &TrayParking::quit);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayParking::activated);
    }
    m_icon->show();
    m_window->hide();
    return true;
}

void TrayParking::restore() {
    // Back as it was shown: its place and size, maximised or not.
    m_window->show();
    m_window->setWindowState(m_shownState);
    if (!(m_shownState & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_window->restoreGeometry(m_shownGeometry);
    m_window->raise();
    m_window->activateWindow();
}

void TrayParking::activated(QSystemTrayIcon::ActivationReason reason) {
    // Only a left double-click restores; single and middle clicks do nothing, the context menu
    // opens by itself.
    if (reason == QSystemTrayIcon::DoubleClick)
        restore();
}

void TrayParking::quit() {
    // Shown first: when closing asks about unsaved data and the operator keeps the window, it must
    // not stay hidden behind an icon that closing has removed.
    restore();
    m_window->close();
}

bool TrayParking::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        if (!m_window->isMinimized() && m_window->isVisible())
            m_shownGeometry = m_window->saveGeometry();
        break;
    case QEvent::WindowStateChange:
        if (const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            m_window->isMinimized() && !(before & Qt::WindowMinimized))
            m_shownState = before;
        // Parked once the minimising has finished; hiding inside the state change confuses some
        // window managers.
        if (m_window->isMinimized())
            QTimer::singleShot(0, this, [this] {
                if (m_window->isMinimized())
                    park();
            });
        break;
    case QEvent::Close:
        if (m_icon)
            m_icon->hide();
        break;
    default:
        break;
    }
    return false;
}
