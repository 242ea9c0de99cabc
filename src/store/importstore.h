#pragma once

#include "store/database.h"
#include "store/logstore.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ImportWriter;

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
    ~ImportStore();

    // Fails with "数据库错误：<reason>" when the transaction cannot begin. The import leaves one 导入
    // row in the log, naming `source` (the workbook's file name), for all of its invoices.
    Status begin(const QString& source = QString());
    // Whether rows are kept for send() rather than written at once.
    bool sendsInBatches() const;

    // A row of `table`: its columns without the row key and the row version, in stored order; a
    // date column is stored as yyyy-MM-dd when it reads as a date, else exactly as given. Fails
    // with the engine's kind and reason (Conflict for a 发票号 already stored).
    // Returns the new row's key (0 for a table without one, and for a row kept for send()).
    Result<qint64> append(const tables::Table& table, const Values& values);
    // What the rows kept for send() take.
    qint64 heldBytes() const;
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

    // Refused, saying by how much, when the red-letter invoices written so far take the original
    // `number` below zero. Call once every row has been sent.
    Status refuseOverCredit(const QString& number);

    // Fails with "数据库错误：<reason>".
    Status commit();

private:
    QSqlDatabase m_db;
    std::unique_ptr<ImportWriter> m_writer; // the engine's
    std::optional<Transaction> m_transaction;
    std::optional<LogBatch> m_logged; // inside the transaction, one 导入 row for the whole import
    Values m_bound; // the values as bound, a date rewritten
    QByteArray m_date;
};
