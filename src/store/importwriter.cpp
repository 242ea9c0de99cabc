/*
 * Each statement a writer uses is prepared once: per table for inserts and per lookup kind for
 * lookups. It is made on first use and dropped by releaseStatements(). insertFor builds, once per
 * process, each table's insert, its number flags and its date position, keyed by table name.
 */
#include "store/importwriter.h"

#include <QHash>

namespace {

template <typename Key>
sql::Query& madeOnce(std::map<Key, std::unique_ptr<sql::Query>>& queries, Key key, const QSqlDatabase& db) {
    // operator[] adds an empty pointer for a new key, so the query is made only then. Later calls
    // return the same one, which stays in place until the maps are cleared.
    std::unique_ptr<sql::Query>& prepared = queries[key];
    if (!prepared)
        prepared = std::make_unique<sql::Query>(db);
    return *prepared;
}

} // namespace

sql::Query& ImportWriter::preparedFor(const tables::Table& table) {
    return madeOnce(m_inserts, &table, m_db);
}

sql::Query& ImportWriter::preparedFor(Lookup lookup) {
    return madeOnce(m_lookups, lookup, m_db);
}

void ImportWriter::releaseStatements() {
    m_inserts.clear();
    m_lookups.clear();
}

Result<bool> ImportWriter::invoiceStored(std::string_view number) {
    sql::Query& q = preparedFor(Lookup::StoredNumber);
    if (Status s =
            sql::execText(q, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 = ? LIMIT 1"), {number});
        !s)
        return s;
    // True when any invoice has the number.
    return sql::hasRow(q);
}

namespace importrows {

const Insert& insertFor(const tables::Table& table) {
    static const QHash<QString, Insert> inserts = [] {
        QHash<QString, Insert> all;
        for (const tables::Table* t : tables::all()) {
            // Positions count only the non-bookkeeping columns, matching the values append()
            // receives. If the date is the third column and one column before it is bookkeeping,
            // dateColumn is 1.
            Insert insert{tables::insertStatement(*t), {}, -1};
            for (const tables::Column& c : t->columns) {
                if (c.isBookkeeping())
                    continue;
                if (c.role == tables::Role::Date)
                    insert.dateColumn = int(insert.numbers.size());
                insert.numbers.push_back(c.type == tables::Type::Number);
            }
            all.insert(t->name, insert);
        }
        return all;
    }();
    // Looked up by name, so `table` must be one of tables::all().
    return *inserts.find(table.name);
}

} // namespace importrows
