#pragma once

// What the window benchmarks share: showing a window until it is painted, and waiting for what it
// reads apart.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace bench {

inline void paint(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    window.grab();
}

// Handles the window's events until `done` holds; false when it still does not after `patienceMs`.
// A short timer keeps waking the loop, so a change that comes without an event of its own is seen.
inline bool waitUntil(const std::function<bool()>& done, int patienceMs) {
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (waited.elapsed() > patienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace bench
