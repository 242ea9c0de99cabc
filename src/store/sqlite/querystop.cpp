/*
 * Lets another thread stop a running query: watch() records the connection's sqlite3 handle,
 * stop() sets the stopped flag and interrupts that handle, and release() forgets the handle before
 * the connection closes; one mutex guards both fields.
 */
#include "store/querystop.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

void QueryStop::watch(const QSqlDatabase& connection) {
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0
                   ? *static_cast<sqlite3* const*>(v.constData())
                   : nullptr;
}

void QueryStop::release() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_handle = nullptr;
}

void QueryStop::stop() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    // SQLite allows this from any thread while the connection is open, which release() ensures.
    if (m_handle)
        sqlite3_interrupt(static_cast<sqlite3*>(m_handle));
}

// Nothing here clears the flag, so a stop stays seen across later watch() calls.
bool QueryStop::stopped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}
