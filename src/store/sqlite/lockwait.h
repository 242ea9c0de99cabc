#pragma once

#include <QElapsedTimer>
#include <functional>

struct sqlite3;

namespace sqlite {

// Qt's SQLite driver waits this long for another connection's lock unless told otherwise.
constexpr int kQtBusyTimeoutMs = 5000;

// While it lives, the connection waits for another connection's lock for `timeoutMs`, as a busy
// timeout would, but asks `stillWanted` (when given) between short sleeps and gives up once it says
// no: SQLite's own wait hears no interrupt. Afterwards the connection waits `afterwardsMs` again
// (0: not at all). A null connection is left alone.
class LockWait {
public:
    LockWait(sqlite3* db, int timeoutMs, std::function<bool()> stillWanted, int afterwardsMs = 0);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Whether the wait ended because the caller no longer wanted it.
    bool stopped() const { return m_stopped; }

private:
    static int onBusy(void* self, int count);

    sqlite3* m_db;
    int m_timeoutMs;
    std::function<bool()> m_stillWanted;
    int m_afterwardsMs;
    QElapsedTimer m_waiting;
    bool m_stopped = false;
};

} // namespace sqlite
