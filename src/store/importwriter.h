#pragma once

#include "base/result.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QSqlDatabase>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace importrows {

// A table's insert, which of its values are numbers and the position of its date column (-1 for
// none), made once.
struct Insert {
    QString statement;
    std::vector<bool> numbers;
    int dateColumn = -1;
};

const Insert& insertFor(const tables::Table& table);

} // namespace importrows

// How an engine writes an import's rows, inside the write transaction ImportStore holds: each row
// as it comes, or kept and sent in batches where each statement costs a round trip.
class ImportWriter {
public:
    using Values = std::vector<std::string_view>; // UTF-8, needed only for the call

    explicit ImportWriter(QSqlDatabase db) : m_db(std::move(db)) {}
    virtual ~ImportWriter() = default;
    ImportWriter(const ImportWriter&) = delete;
    ImportWriter& operator=(const ImportWriter&) = delete;

    // See ImportStore.
    virtual bool sendsInBatches() const = 0;
    // `insert` is insertFor(table).
    virtual Result<qint64> append(const tables::Table& table, const importrows::Insert& insert,
                                  const Values& values) = 0;
    virtual qint64 heldBytes() const { return 0; }
    virtual Status send() { return Status::success(); }
    virtual Result<std::vector<std::string>> storedAmong(const std::vector<std::string>& numbers) = 0;
    virtual Result<std::vector<qint64>> partyKeys(const tables::Table& table,
                                                  const std::vector<std::vector<std::string>>& rows,
                                                  qint64& added) = 0;

    Result<bool> invoiceStored(std::string_view number);
    // The prepared statements go back to the connection before the transaction ends.
    void releaseStatements();

protected:
    enum class Lookup { StoredNumber, Buyer, Seller };
    // The statement kept prepared for a table's insert or for a lookup, made at its first use.
    sql::Query& preparedFor(const tables::Table& table);
    sql::Query& preparedFor(Lookup lookup);

    QSqlDatabase m_db;

private:
    std::map<const tables::Table*, std::unique_ptr<sql::Query>> m_inserts;
    std::map<Lookup, std::unique_ptr<sql::Query>> m_lookups;
};
