#pragma once

#include "store/database.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes the rows of an imported workbook as they are read, in one write transaction: every row
// or, when anything fails or the writer is dropped before commit(), none. Values come as the
// workbook's UTF-8 bytes and go to the engine as they are.
//
// On the embedded engine each row is written as it comes, each table's insert prepared once and run
// again. On a database server, where each statement costs a round trip, the rows are kept and sent
// in batches with COPY (send()), and the parties and stored numbers are looked for a batch at a
// time.
class ImportStore {
public:
    using Values = std::vector<std::string_view>; // UTF-8, needed only for the call

    explicit ImportStore(const Database& db);

    // Fails with "数据库错误：<reason>" when the transaction cannot begin.
    Status begin();
    // Whether rows are kept for send() rather than written at once.
    bool sendsInBatches() const { return m_onServer; }

    // A row of `table`: its columns without the row key and the row version, in stored order; a
    // date column is stored as yyyy-MM-dd when it reads as a date, else exactly as given. Fails
    // with the engine's kind and reason (Conflict for a 发票号 already stored).
    // Returns the new row's key (0 for a table without one, and for a row kept for send()).
    Result<qint64> append(const tables::Table& table, const Values& values);
    // What the rows kept for send() take.
    qint64 heldBytes() const { return m_batch.size(); }
    // Writes the rows kept so far.
    Status send();

    // Whether an invoice with this 发票号 is stored, seen inside the transaction.
    Result<bool> invoiceStored(std::string_view number);
    // Those of `numbers` that are stored as some invoice's 发票号.
    Result<std::vector<std::string>> storedAmong(const std::vector<std::string>& numbers);

    // The key of each buyer or seller (by `table`; each row its columns in stored order without the
    // row key): the first stored with the same name and 纳税人识别号, or a new one, a row naming a
    // party an earlier row added taking that one. `added` is told how many were new.
    Result<std::vector<qint64>> partyKeys(const tables::Table& table, const std::vector<std::vector<std::string>>& rows,
                                          qint64& added);

    // Fails with "数据库错误：<reason>".
    Status commit();

private:
    sql::Query& preparedFor(const void* purpose);
    Result<std::optional<qint64>> partyKey(const tables::Table& table, std::string_view name, std::string_view taxId);
    Result<std::vector<qint64>> partyKeysOnServer(const tables::Table& table,
                                                  const std::vector<std::vector<std::string>>& rows, qint64& added);
    void keep(const tables::Table& table, const Values& values);

    QSqlDatabase m_db;
    bool m_onServer = false;
    std::optional<Transaction> m_transaction;
    // Each table's insert and lookup, prepared at its first row and run again for the others.
    std::map<const void*, std::unique_ptr<sql::Query>> m_queries;
    Values m_bound; // the values as bound, a date rewritten
    QByteArray m_date;
    // The rows kept for send(), of one table, in COPY's text form.
    const tables::Table* m_batchTable = nullptr;
    QByteArray m_batch;
};
