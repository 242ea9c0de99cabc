/*
 * Hooks a one-shot watcher onto a window. The watcher is an event filter owned by the window, so
 * it dies with a window that is never shown. On the first Show it unhooks itself, queues the
 * action and deletes itself later.
 */
#include "shell/firstshow.h"

#include <QEvent>
#include <QWidget>

namespace {

class FirstShowWatch final : public QObject {
public:
    FirstShowWatch(QWidget* window, std::function<void()> action)
        : QObject(window), m_action(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Removed before queueing, so a second Show arriving before deleteLater runs queues
            // nothing more.
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                parent(),
                [action = std::move(m_action)] {
                    if (action)
                        action();
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        // False lets the window still handle its Show event.
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onFirstShow(QWidget* window, std::function<void()> action) {
    window->installEventFilter(new FirstShowWatch(window, std::move(action)));
}
