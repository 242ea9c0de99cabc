#include "store/querystop.h"

#include "store/postgres/querycancel.h"
#include "store/sqlite/querycancel.h"

void QueryStop::watch(const QSqlDatabase& connection) {
    void* embedded = sqlite::interruptHandle(connection);
    void* server = embedded ? nullptr : postgresql::cancelHandle(connection);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = embedded;
    m_cancel = server;
}

void QueryStop::release() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = nullptr;
    postgresql::freeCancelHandle(m_cancel);
    m_cancel = nullptr;
}

void QueryStop::stop() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    // Both engines allow this from any thread while the connection is open, which release()
    // ensures.
    if (m_handle)
        sqlite::interrupt(m_handle);
    if (m_cancel)
        postgresql::cancel(m_cancel);
}

bool QueryStop::stopped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}
