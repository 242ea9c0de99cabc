/*
 * Begins the transaction by the dialect's begin statement when it has one, otherwise by the
 * driver's transaction(); m_byStatement records which, so rollback() and commit() end it the same
 * way. A begin that fails is kept in m_status, after which commit() just returns it and the
 * destructor does nothing.
 */
#include "store/transaction.h"

#include "store/sqldialect.h"
#include "store/sqlquery.h"

#include <QSqlError>

namespace {

Status run(QSqlDatabase db, const QString& statement) {
    sql::Query q(std::move(db));
    return sql::exec(q, statement);
}

} // namespace

Transaction::Transaction(QSqlDatabase db, Mode mode) : m_db(std::move(db)), m_mode(mode) {
    const SqlDialect& dialect = dialectOf(m_db);
    const QString begin = m_mode == Mode::Write ? dialect.beginWrite() : dialect.beginRead();
    m_byStatement = !begin.isEmpty();
    if (m_byStatement) {
        m_status = run(m_db, begin);
    } else if (!m_db.transaction()) {
        m_status = Status::failure(m_db.lastError().text());
    }
}

Transaction::~Transaction() {
    if (m_status.ok() && !m_done)
        rollback();
}

void Transaction::rollback() {
    if (m_byStatement)
        run(m_db, QStringLiteral("ROLLBACK"));
    else
        m_db.rollback();
}

Status Transaction::commit() {
    if (!m_status.ok())
        return m_status;
    // Set before the commit is tried, so a failed commit that rolls back here is not rolled back
    // again by the destructor.
    m_done = true;
    if (m_byStatement) {
        Status committed = run(m_db, QStringLiteral("COMMIT"));
        if (!committed)
            rollback();
        return committed;
    }
    if (!m_db.commit()) {
        const QString reason = m_db.lastError().text();
        m_db.rollback();
        return Status::failure(reason);
    }
    return Status::success();
}
