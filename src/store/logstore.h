#pragma once

#include "base/listorder.h"
#include "base/listseek.h"
#include "store/database.h"
#include "store/records.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Engine;

// Inside a write transaction: the changes of invoices and void marks it makes leave one row of
// `action` (导入, 修复) on `object` for all of them, instead of one each. Made after the transaction
// began and gone before it ends.
class LogBatch {
public:
    LogBatch(const QSqlDatabase& db, const QString& action, const QString& object);
    ~LogBatch();
    LogBatch(const LogBatch&) = delete;
    LogBatch& operator=(const LogBatch&) = delete;
    // Whether the batch could be begun; a failure leaves the changes logged one by one.
    const Status& status() const { return m_status; }

private:
    Engine* m_engine;
    Status m_status;
};

// The log of who did what (操作日志). Changes of invoices and void marks are logged by the
// database's own triggers in the transaction of the change (store/logrules.h); what changes no
// invoice row (a print, a restore, a repair, an account) is noted here, in the caller's transaction
// when it holds one.
class LogStore {
public:
    explicit LogStore(const Database& db) : m_db(db.connection()) {}
    // On a connection the caller holds a transaction on.
    explicit LogStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The column a paged list sorts by: the time, newest first unless asked otherwise.
    enum class Column { Time };
    // Which rows a list shows: a period of days (either end may be open), and an account, an action
    // and an object (发票号) each matched whole when given.
    struct Filter {
        QDate from;
        QDate to;
        QString account;
        QString action;
        QString object;
    };

    // A row of `action` on `object`, under the connection's account and workstation at the
    // database's time.
    Status note(const QString& action, const QString& object, const QString& content = QString());

    Result<qint64> count(const Filter& filter) const;
    Result<QVector<SeekRow<LogEntry>>> page(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                            const ListSeek& seek, int limit) const;
    Result<QVector<ListSeek>> seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                         int every) const;

    // The rows of the invoice `number`, oldest first: who made it, each change, each print.
    Result<QVector<LogEntry>> history(const QString& number) const;
    // The newest 打印 row of the invoice `number`; nullopt when it was never printed.
    Result<std::optional<LogEntry>> lastPrint(const QString& number) const;

private:
    QSqlDatabase m_db;
};
