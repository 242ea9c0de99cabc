#pragma once

#include <QSqlDatabase>
#include <mutex>

// Stops, from another thread, the statements a worker runs on a connection of its own: the
// statistics window's 取消, a newer request that replaces the running one, or the window closing.
// The worker watches its connection while it reads; a stop ends the running statement at once (it
// fails) and tells the worker not to start another.
class QueryStop {
public:
    // From now until release(), stop() also ends the statement running on `connection`.
    void watch(const QSqlDatabase& connection);
    // Before the connection closes: a later stop() only marks the work as stopped.
    void release();
    void stop();
    bool stopped() const;

private:
    mutable std::mutex m_mutex;
    void* m_handle = nullptr; // the embedded engine's connection handle while watched
    void* m_cancel = nullptr; // the server's cancel request while watched
    bool m_stopped = false;
};
