#pragma once

#include "store/engine.h"

#include <QSqlDatabase>
#include <memory>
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
    std::unique_ptr<StatementStop> m_stopper; // the connection's, while watched
    bool m_stopped = false;
};
