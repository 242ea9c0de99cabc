/*
 * Query borrows one prepared statement from its connection's engine for each run and hands it back
 * on release, so runs of the same text reuse the preparation. The free functions start, rerun or
 * step it and read rows or single values. A failed run or step is kept in m_status and makes later
 * reads fail.
 */
#include "store/sqlquery.h"

#include "base/numbertext.h"
#include "store/engine.h"
#include "store/recordmap.h"

namespace sql {

Query::~Query() {
    release();
}

// Returns the statement to its engine, or deletes it when the QPointer has gone null because the
// engine was destroyed.
void Query::release() {
    if (!m_running)
        return;
    EngineStatement* done = std::exchange(m_running, nullptr);
    if (m_engine)
        m_engine->giveBack(done);
    else
        delete done;
}

// Releasing first means a Query holds at most one statement. The engine is looked up on the first
// run and kept for later runs.
template <typename Values> Status Query::start(const QString& statement, const Values& values) {
    release();
    m_status = Status::success();
    m_statement = statement; // rerun runs it again
    if (!m_engine)
        m_engine = Engine::of(m_db);
    if (!m_engine)
        return Status::failure(QStringLiteral("数据库未打开"));
    Result<EngineStatement*> taken = m_engine->take(statement);
    if (!taken)
        return taken.status();
    m_running = *taken;
    return runAgain(values);
}

template <typename Values> Status Query::runAgain(const Values& values) {
    m_status = Status::success();
    Status ran = Status::success();
    if constexpr (std::is_same_v<Values, QVariantList>)
        ran = m_running->run(values);
    else
        ran = m_running->runTexts(values);
    m_changes = m_running->changes();
    // A failed run gives the statement back at once; rerun then finds no statement and starts
    // afresh from m_statement.
    if (!ran)
        release();
    return ran;
}

Step Query::next() {
    // A recorded failure keeps answering Failed until the next run resets m_status.
    if (!m_status.ok())
        return Step::Failed;
    if (!m_running)
        return Step::End;
    return m_running->next(m_status);
}

QVariant Query::value(int column) const {
    return m_running ? m_running->value(column) : QVariant();
}

RawValue Query::raw(int column) const {
    return m_running ? m_running->raw(column) : RawValue();
}

QVariant Query::lastInsertId() const {
    return m_running ? m_running->lastInsertId() : QVariant(qlonglong(0));
}

Status exec(Query& q, const QString& statement, const QVariantList& values) {
    return q.start(statement, values);
}

Status rerun(Query& q, const QVariantList& values) {
    // Passes a copy, so start never reads the same string it assigns to m_statement.
    if (!q.m_running)
        return q.start(QString(q.m_statement), values);
    return q.runAgain(values);
}

Status execText(Query& q, const QString& statement, const std::vector<std::string_view>& values) {
    // The prepared statement is reused only for the same text; any other text releases it and
    // starts anew.
    if (!q.m_running || q.m_statement != statement)
        return q.start(statement, values);
    return q.runAgain(values);
}

Result<bool> hasRow(Query& q) {
    switch (q.next()) {
    case Step::Row:
        return true;
    case Step::End:
        return false;
    case Step::Failed:
        break;
    }
    return q.status();
}

Result<QVariant> single(Query& q) {
    Result<std::optional<QVariant>> row = firstRow(q, records::onlyValue);
    if (!row)
        return row.status();
    if (!row->has_value())
        return Status::failure(QStringLiteral("查询没有返回结果"));
    return **row;
}

Result<QVariant> singleValue(QSqlDatabase db, const QString& statement, const QVariantList& values) {
    Query q(std::move(db));
    if (Status s = exec(q, statement, values); !s)
        return s;
    return single(q);
}

// Null gives empty text, a double goes through numberText, an integer is written in decimal, and
// any other type uses toString().
QString text(const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        return hemlun::numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

} // namespace sql
