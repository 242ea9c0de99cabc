#include "store/sqlite/lockwait.h"

#include <QtGlobal>
#include <sqlite3.h>

namespace sqlite {
namespace {
// While a lock is waited for, the caller is asked this often whether to go on.
constexpr int kBusyPollMs = 20;
} // namespace

LockWait::LockWait(sqlite3* db, int timeoutMs, std::function<bool()> stillWanted, int afterwardsMs)
    : m_db(db), m_timeoutMs(timeoutMs), m_stillWanted(std::move(stillWanted)), m_afterwardsMs(afterwardsMs) {
    if (m_db)
        sqlite3_busy_handler(m_db, &LockWait::onBusy, this);
}

LockWait::~LockWait() {
    if (m_db)
        sqlite3_busy_timeout(m_db, m_afterwardsMs); // 0 clears the handler
}

int LockWait::onBusy(void* self, int count) {
    auto* w = static_cast<LockWait*>(self);
    if (count == 0)
        w->m_waiting.start();
    const qint64 left = w->m_timeoutMs - w->m_waiting.elapsed();
    if (left <= 0)
        return 0;
    if (w->m_stillWanted && !w->m_stillWanted()) {
        w->m_stopped = true;
        return 0;
    }
    sqlite3_sleep(int(qMin<qint64>(left, kBusyPollMs)));
    return 1;
}

} // namespace sqlite
