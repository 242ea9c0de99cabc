#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class Database;

// Tells a window that the data it shows was changed elsewhere: by another workstation on the
// server, or by a command or a second program beside it on the embedded file. The window's own
// writes (on the same connection) are not told, so they cause no reading anew. It looks a few
// times a second on the server (which announces each commit) and once a second on the file.
//
// It also tells when the server can no longer be reached, and when it can again; meanwhile it
// tries to reconnect without making the window wait. A server that keeps the connection but does
// not answer (stopped, overloaded) is told apart, within five seconds.
class ChangeWatch : public QObject {
    Q_OBJECT
public:
    explicit ChangeWatch(const Database& db, QObject* parent = nullptr);

    // Looks now, without waiting for the timer.
    void look();
    // The connection was found lost at the last look and is not back yet.
    bool lost() const { return m_lost; }

signals:
    void changedElsewhere();
    // The reason, in the operator's words.
    void connectionLost(const QString& reason);
    void connectionBack();
    // The server keeps the connection but has not answered for seconds; then answers again.
    void serverSilent(const QString& reason);
    void serverAnswering();

private:
    const Database& m_db;
    QTimer m_timer;
    std::optional<qint64> m_mark;
    bool m_lost = false;
    bool m_silent = false;
};
