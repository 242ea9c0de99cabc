#include "store/transaction.h"

#include <QSqlError>

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db)) {
    m_started = m_db.transaction();
    if (!m_started)
        m_error = m_db.lastError().text();
}

Transaction::~Transaction() {
    if (m_started && !m_done)
        m_db.rollback();
}

Status Transaction::commit() {
    if (!m_started)
        return Status::failure(m_error);
    m_done = true;
    if (!m_db.commit()) {
        const QString reason = m_db.lastError().text();
        m_db.rollback();
        return Status::failure(reason);
    }
    return Status::success();
}
