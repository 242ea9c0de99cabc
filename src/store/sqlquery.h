#pragma once

#include "base/result.h"
#include "store/rawvalue.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <optional>
#include <string_view>
#include <vector>
#include <type_traits>

class Engine;
class EngineStatement;

namespace sql {

// What stepping a statement found. A failed step (a damaged page, a file another program holds) is
// never the end of the rows: a list that stopped there would look complete.
enum class Step { Row, End, Failed };

// A statement run on one connection, straight on the engine's own interface (see engine.h), so a
// lookup costs about what the engine's step costs. The engine keeps prepared statements per
// connection and reuses them; a statement goes back to the engine when its Query is destroyed or
// runs another.
class Query {
public:
    explicit Query(QSqlDatabase db) : m_db(std::move(db)) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setForwardOnly(bool) {} // rows are always read forward
    // Steps onto the next row; after Step::Failed, status() holds the engine's message. Reads go
    // through rows() and firstRow() below, which turn a failed step into a failed read.
    [[nodiscard]] Step next();
    const Status& status() const { return m_status; }
    // Null, an integer (qlonglong), a number (double) or text (QString), as the engine stored it.
    QVariant value(int column) const;
    // The same without conversion, for readers that write values straight on.
    RawValue raw(int column) const;
    // The key the last INSERT on this connection gave its row.
    QVariant lastInsertId() const;
    int numRowsAffected() const { return m_changes; }

private:
    friend Status exec(Query&, const QString&, const QVariantList&);
    friend Status rerun(Query&, const QVariantList&);
    friend Status execText(Query&, const QString&, const std::vector<std::string_view>&);
    template <typename Values> Status start(const QString& statement, const Values& values);
    template <typename Values> Status runAgain(const Values& values);
    void release();

    QSqlDatabase m_db;
    // The connection's, found on the first run; a statement outliving its connection is dropped.
    QPointer<Engine> m_engine;
    EngineStatement* m_running = nullptr; // taken from the engine until released
    QString m_statement;
    Status m_status;
    int m_changes = 0;
};

// Runs `statement` with `values` bound positionally. Every value reaches the engine as a bound
// parameter, so any text, quotes included, is stored as typed.
Status exec(Query& query, const QString& statement, const QVariantList& values = {});

// Runs the statement `query` last ran once more with other values, keeping it prepared: a writer of
// many rows pays the engine's step and little else.
Status rerun(Query& query, const QVariantList& values);

// Runs `statement` with UTF-8 texts bound positionally as text, without a conversion per value;
// the statement stays prepared in `query` for its next run with other texts. For writers of many
// rows (a workbook import), where a QString and a QVariant per value would cost more than the
// engine's own step. The texts need to live only for the call.
Status execText(Query& query, const QString& statement, const std::vector<std::string_view>& values);

// Every remaining row of `q`, each made by `read(q)`. A failed step fails the whole read, so no
// caller ever gets part of a list as if it were all of it.
template <typename Read>
auto rows(Query& q, Read read) -> Result<QVector<std::invoke_result_t<Read, const Query&>>> {
    QVector<std::invoke_result_t<Read, const Query&>> all;
    for (;;) {
        switch (q.next()) {
        case Step::Row:
            all.append(read(std::as_const(q)));
            break;
        case Step::End:
            return all;
        case Step::Failed:
            return q.status();
        }
    }
}

// The next row of `q` made by `read(q)`, or nullopt when there is none.
template <typename Read>
auto firstRow(Query& q, Read read) -> Result<std::optional<std::invoke_result_t<Read, const Query&>>> {
    using Value = std::invoke_result_t<Read, const Query&>;
    switch (q.next()) {
    case Step::Row:
        return std::optional<Value>(read(std::as_const(q)));
    case Step::End:
        return std::optional<Value>();
    case Step::Failed:
        break;
    }
    return q.status();
}

// Whether the statement gave a row at all.
Result<bool> hasRow(Query& q);

// The first column of the next row (a count, a sum, a pragma), or a failure when the statement gave
// no row at all.
Result<QVariant> single(Query& q);

// Runs a statement that gives one value (a count, a sum) and returns that value.
Result<QVariant> singleValue(QSqlDatabase db, const QString& statement, const QVariantList& values = {});

// The text a column value shows: Null is empty text, a stored number is its plain decimal text.
QString text(const QVariant& value);

} // namespace sql
