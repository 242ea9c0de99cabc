#include "store/querystop.h"

void QueryStop::watch(const QSqlDatabase& connection) {
    Engine* engine = Engine::of(connection);
    std::unique_ptr<StatementStop> stopper = engine ? engine->stopper() : nullptr;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopper = std::move(stopper);
}

void QueryStop::release() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopper.reset();
}

void QueryStop::stop() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    // Both engines allow this from any thread while the connection is open, which release()
    // ensures.
    if (m_stopper)
        m_stopper->stop();
}

bool QueryStop::stopped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}
