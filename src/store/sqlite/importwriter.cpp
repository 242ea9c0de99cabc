/*
 * Writes an import's rows on the embedded connection one at a time, reusing a prepared statement
 * for each table or lookup. append inserts a row and hands back its new key. storedAmong asks
 * about each invoice number in turn. partyKeys looks up each buyer or seller by name and tax
 * number, inserts the ones that are missing, and returns keys in the order of the input rows. Each
 * method stops at the first failure and returns its status.
 */
#include "store/sqlite/importwriter.h"

#include "store/importwriter.h"

namespace sqlite {
namespace {

// Each row written as it comes, each table's insert prepared once and run again.
class EmbeddedImportWriter final : public ImportWriter {
public:
    using ImportWriter::ImportWriter;

    // There is no batching, so every append runs its insert immediately.
    bool sendsInBatches() const override { return false; }


    Result<qint64> append(const tables::Table& table, const importrows::Insert& insert,
                          const Values& values) override {
        sql::Query& prepared = preparedFor(table);
        if (Status s = sql::execText(prepared, insert.statement, values); !s)
            return s;
        // A table without a key has no insert ID to report, so 0 is returned.
        return table.hasKey() ? prepared.lastInsertId().toLongLong() : qint64(0);
    }

    // Each number costs one lookup. The stored numbers keep their input order, and a stored number
    // that appears twice in the input is returned twice.
    Result<std::vector<std::string>> storedAmong(const std::vector<std::string>& numbers) override {
        std::vector<std::string> stored;
        for (const std::string& number : numbers) {
            const Result<bool> found = invoiceStored(number);
            if (!found)
                return found.status();
            if (*found)
                stored.push_back(number);
        }
        return stored;
    }

    Result<std::vector<qint64>> partyKeys(const tables::Table& table,
                                          const std::vector<std::vector<std::string>>& rows,
                                          qint64& added) override {
        // added counts only the rows inserted by this call. If the call fails, added holds the
        // count up to the failing row.
        added = 0;
        std::vector<qint64> keys;
        keys.reserve(rows.size());
        Values values;
        for (const std::vector<std::string>& row : rows) {
            values.assign(row.cbegin(), row.cend());
            const Result<std::optional<qint64>> stored = partyKey(table, values.at(0), values.at(1));
            if (!stored)
                return stored.status();
            if (stored->has_value()) {
                keys.push_back(**stored);
                continue;
            }
            // A missing party is inserted, and its new key is used. A later duplicate row in the
            // same call then finds that row: given rows [A,1] and [A,1], the keys are [k,k] and
            // added is 1.
            const Result<qint64> appended = append(table, importrows::insertFor(table), values);
            if (!appended)
                return appended.status();
            keys.push_back(*appended);
            ++added;
        }
        return keys;
    }

private:
    Result<std::optional<qint64>> partyKey(const tables::Table& table, std::string_view name,
                                           std::string_view taxId) {
        // The name and the number are the party's first two columns (G_名称, G_识别号 or X_…).
        const QStringList columns = table.names(false);
        // The prepared lookup is chosen by which table object this is: the buyers table uses
        // Buyer, and any other table uses Seller.
        sql::Query& q = preparedFor(&table == &tables::buyers() ? Lookup::Buyer : Lookup::Seller);
        // COALESCE makes a NULL column match an empty bound value. When several rows match, ORDER
        // BY ID LIMIT 1 takes the oldest.
        if (Status s = sql::execText(
                q,
                QStringLiteral("SELECT ID FROM %1 WHERE COALESCE(%2, '') = ? AND COALESCE(%3, '') = ? "
                               "ORDER BY ID LIMIT 1")
                    .arg(table.name, columns.at(0), columns.at(1)),
                {name, taxId});
            !s)
            return s;
        // No matching row gives an empty optional, which partyKeys takes as a sign to insert.
        return sql::firstRow(q, [](const sql::Query& r) { return r.value(0).toLongLong(); });
    }
};

} // namespace

std::unique_ptr<ImportWriter> importWriter(const QSqlDatabase& db) {
    return std::make_unique<EmbeddedImportWriter>(db);
}

} // namespace sqlite
