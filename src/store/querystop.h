#pragma once

#include "store/database.h"
#include "store/engine.h"

#include <QSqlDatabase>
#include <functional>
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

// Runs `work` on a connection of its own to `where`, for a worker thread (a connection belongs to
// the thread that opened it), watched by `stop`: a stop ends its statement at once, and what it
// returns then is for the caller to drop.
template <typename T>
Result<T> runApart(const ConnectionDescription& where, const std::shared_ptr<QueryStop>& stop,
                   const std::function<Result<T>(const Database&)>& work) {
    if (stop->stopped())
        return Status::failure(QStringLiteral("已取消"));
    Result<std::shared_ptr<Database>> db = Database::open(where);
    if (!db)
        return db.status();
    stop->watch(db.value()->connection());
    Result<T> result = work(*db.value());
    stop->release();
    return result;
}
