/*
 * Runs the refresh only when no popup and no foreign modal window stands in front. Otherwise a
 * single-shot 300 ms timer calls request again, and because every request restarts that timer,
 * waiting requests end in one refresh.
 */
#include "ui/refreshwhenfree.h"

#include <QApplication>
#include <QWidget>

RefreshWhenFree::RefreshWhenFree(QWidget* window, std::function<void()> refresh)
    : QObject(window), m_window(window), m_refresh(std::move(refresh)) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(300);
    connect(&m_retry, &QTimer::timeout, this, &RefreshWhenFree::request);
}

void RefreshWhenFree::request() {
    if (!m_window)
        return;
    if (!windowIsFree()) {
        m_retry.start();
        return;
    }
    // Stopping the timer keeps a pending retry from running the refresh a second time.
    m_retry.stop();
    m_refresh();
}

bool RefreshWhenFree::windowIsFree() const {
    if (QApplication::activePopupWidget())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == m_window->window();
}
