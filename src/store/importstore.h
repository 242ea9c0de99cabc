#pragma once

#include "store/database.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Writes the rows of an imported workbook as they are read, in one write transaction: every row
// or, when anything fails or the writer is dropped before commit(), none. Values come as the
// workbook's UTF-8 bytes and go to the engine as they are; each table's insert and each lookup is
// prepared once and run again for every row.
class ImportStore {
public:
    using Values = std::vector<std::string_view>; // UTF-8, needed only for the call

    explicit ImportStore(const Database& db) : m_db(db.connection()) {}

    // Fails with "数据库错误：<reason>" when the transaction cannot begin.
    Status begin();
    // A row of `table`: its columns without the row key and the row version, in stored order; a
    // date column is stored as yyyy-MM-dd when it reads as a date, else exactly as given. Fails
    // with the engine's kind and reason (Conflict for a 发票号 already stored).
    // Returns the new row's key (0 for a table without one).
    Result<qint64> append(const tables::Table& table, const Values& values);
    // The key of the first buyer or seller (by `table`) with this name and 纳税人识别号, if any.
    Result<std::optional<qint64>> partyKey(const tables::Table& table, std::string_view name, std::string_view taxId);
    // Whether an invoice with this 发票号 is stored, seen inside the transaction.
    Result<bool> invoiceStored(std::string_view number);
    // Fails with "数据库错误：<reason>".
    Status commit();

private:
    sql::Query& preparedFor(const void* purpose);

    QSqlDatabase m_db;
    std::optional<Transaction> m_transaction;
    // Each table's insert and lookup, prepared at its first row and run again for the others.
    std::map<const void*, std::unique_ptr<sql::Query>> m_queries;
    Values m_bound; // the values as bound, a date rewritten
    QByteArray m_date;
};
