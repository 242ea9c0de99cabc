#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

// Reads a window anew when the data changed elsewhere, at a moment the operator is not in the
// middle of something there: while a question, another modal window or a popup stands in front
// of it, the reading waits until it has gone, so the row a question is about never moves under
// it. Requests made meanwhile come to one reading.
class RefreshWhenFree : public QObject {
    Q_OBJECT
public:
    RefreshWhenFree(QWidget* window, std::function<void()> refresh);

    void request();

private:
    bool windowIsFree() const;

    QPointer<QWidget> m_window;
    std::function<void()> m_refresh;
    QTimer m_retry;
};
