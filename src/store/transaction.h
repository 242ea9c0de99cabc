#pragma once

#include "base/result.h"

#include <QSqlDatabase>

// A scoped transaction: begins on construction and rolls back on destruction unless commit() was
// called, so an action that writes several statements is either done whole or not at all.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not begin; error() then says why.
    bool started() const { return m_started; }
    const QString& error() const { return m_error; }
    Status commit();

private:
    QSqlDatabase m_db;
    bool m_started = false;
    bool m_done = false;
    QString m_error;
};
