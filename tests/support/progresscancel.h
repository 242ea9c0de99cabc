#pragma once

// Presses 取消 in the progress window of a backup or a restore, from a timer that runs in the
// event loop the caller waits in while the work goes on.

#include "exchange/backupprogress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <atomic>

class ProgressCancel : public QObject {
public:
    // With `heldAt`, the work is held at that step (see observer()) until 取消 is pressed; without,
    // 取消 is pressed as soon as the window shows.
    explicit ProgressCancel(QString heldAt = QString()) : m_heldAt(std::move(heldAt)) {
        connect(&m_watch, &QTimer::timeout, this, &ProgressCancel::look);
        m_watch.start(10);
        m_waited.start();
    }
    ~ProgressCancel() override { resume(); }

    // Holds the working thread at the step `heldAt` until 取消 has been pressed.
    backupprogress::StepObserver observer() {
        return [this](const QString& item) {
            if (item != m_heldAt || m_held.exchange(true))
                return;
            m_reached.release();
            m_proceed.acquire();
        };
    }

    bool pressed() const { return m_sincePressed.isValid(); }
    qint64 msSincePressed() const { return m_sincePressed.elapsed(); }
    // The window when 取消 was pressed.
    QString title;
    QString label;
    QString button;

private:
    void look() {
        if (!m_heldAt.isEmpty() && !m_atStep)
            m_atStep = m_reached.tryAcquire();
        // A window that never comes must not hold the work for ever: the test then fails on what
        // it finds.
        if (m_waited.elapsed() > 20000) {
            m_watch.stop();
            resume();
            return;
        }
        if (!m_heldAt.isEmpty() && !m_atStep)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible())
                continue;
            auto* cancel = progress->findChild<QPushButton*>();
            if (!cancel)
                continue;
            title = progress->windowTitle();
            label = progress->labelText();
            button = cancel->text();
            m_watch.stop();
            cancel->click();
            m_sincePressed.start();
            resume();
            return;
        }
    }
    void resume() {
        if (!m_resumed.exchange(true))
            m_proceed.release(); // also before the step: the work then passes it
    }

    QString m_heldAt;
    QTimer m_watch;
    QElapsedTimer m_waited;
    QElapsedTimer m_sincePressed;
    QSemaphore m_reached;
    QSemaphore m_proceed;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_resumed{false};
    bool m_atStep = false;
};
