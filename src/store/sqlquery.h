#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

namespace sql {

// A statement run on one connection, straight on SQLite's own interface (the connection's handle),
// so a lookup costs about what SQLite's step costs. Prepared statements are kept per connection
// and reused; a statement goes back to the pool, reset, when its Query is destroyed or runs another.
class Query {
public:
    explicit Query(QSqlDatabase db) : m_db(std::move(db)) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setForwardOnly(bool) {} // rows are always read forward
    bool next();
    // Null, an integer (qlonglong), a number (double) or text (QString), as SQLite stored it.
    QVariant value(int column) const;
    QVariant lastInsertId() const { return m_lastInsertId; }
    int numRowsAffected() const { return m_changes; }

private:
    friend Status exec(Query&, const QString&, const QVariantList&);
    void release();

    QSqlDatabase m_db;
    QString m_statement;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_pendingRow = false; // exec already stepped onto the first row
    bool m_done = true;
    qlonglong m_lastInsertId = 0;
    int m_changes = 0;
};

// Runs `statement` with `values` bound positionally. Every value reaches SQLite as a bound
// parameter, so any text, quotes included, is stored as typed.
Status exec(Query& query, const QString& statement, const QVariantList& values = {});

// Finalizes the pooled statements of a connection; its Database calls this before closing it.
void dropPool(const QString& connectionName);

// The text a column value shows: Null is empty text, a stored number is its plain decimal text.
QString text(const QVariant& value);

} // namespace sql
