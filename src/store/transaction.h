#pragma once

#include "base/result.h"

#include <QSqlDatabase>

// A scoped transaction: begins on construction and rolls back on destruction unless commit() was
// called, so an action that writes several statements is either done whole or not at all.
class Transaction {
public:
    enum class Mode {
        Deferred, // takes the engine's locks as its statements need them
        Write,    // holds the right to write from the start: what it reads no other writer changes
    };

    explicit Transaction(QSqlDatabase db, Mode mode = Mode::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not begin; error() and status() then say why.
    bool started() const { return m_status.ok(); }
    const QString& error() const { return m_status.error(); }
    const Status& status() const { return m_status; }
    Status commit();

private:
    void rollback();

    QSqlDatabase m_db;
    Mode m_mode;
    bool m_byStatement = false; // begun by the dialect's statement, not the driver's transaction()
    bool m_done = false;
    Status m_status;
};
