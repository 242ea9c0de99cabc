#pragma once

#include "store/database.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QStringList>
#include <map>
#include <memory>
#include <optional>

// Writes the rows of an imported workbook as they are read, in one write transaction: every row
// or, when anything fails or the writer is dropped before commit(), none. Each table's insert is
// prepared once and run for every row.
class ImportStore {
public:
    explicit ImportStore(const Database& db) : m_db(db.connection()) {}

    // Fails with "数据库错误：<reason>" when the transaction cannot begin.
    Status begin();
    // A row of `table`: its columns without the row key and the row version, in stored order; a
    // date column is stored as yyyy-MM-dd when it reads as a date, else exactly as given. Fails
    // with the engine's kind and reason (Conflict for a 发票号 already stored).
    // Returns the new row's key (0 for a table without one).
    Result<qint64> append(const tables::Table& table, const QStringList& values);
    // The key of the first buyer or seller (by `table`) with this name and 纳税人识别号, if any.
    Result<std::optional<qint64>> partyKey(const tables::Table& table, const QString& name, const QString& taxId);
    // Whether an invoice with this 发票号 is stored, seen inside the transaction.
    Result<bool> invoiceStored(const QString& number);
    // Fails with "数据库错误：<reason>".
    Status commit();

private:
    QSqlDatabase m_db;
    std::optional<Transaction> m_transaction;
    // Each table's insert, prepared at its first row and run again for the others.
    std::map<const tables::Table*, std::unique_ptr<sql::Query>> m_inserts;
};
