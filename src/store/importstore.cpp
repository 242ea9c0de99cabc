#include "store/importstore.h"

#include "base/datetext.h"

#include <QHash>

namespace {

Status wholeFailure(const Status& s) {
    return Status::failure(s.kind(), QStringLiteral("数据库错误：") + s.error());
}

// Each table's insert and the position of its date column (-1 for none), made once.
struct Insert {
    QString statement;
    int dateColumn = -1;
};

const Insert& insertFor(const tables::Table& table) {
    static const QHash<QString, Insert> inserts = [] {
        QHash<QString, Insert> all;
        for (const tables::Table* t : tables::all()) {
            Insert insert{tables::insertStatement(*t), -1};
            int position = 0;
            for (const tables::Column& c : t->columns) {
                if (c.isBookkeeping())
                    continue;
                if (c.role == tables::Role::Date)
                    insert.dateColumn = position;
                ++position;
            }
            all.insert(t->name, insert);
        }
        return all;
    }();
    return *inserts.find(table.name);
}

// Tells the lookups apart from the tables' inserts among the prepared statements.
char kStoredLookup;
char kBuyerLookup;
char kSellerLookup;

} // namespace

Status ImportStore::begin() {
    // The look for stored numbers and the writes share one write transaction, so no other
    // workstation stores one of the numbers in between.
    m_transaction.emplace(m_db, Transaction::Mode::Write);
    if (!m_transaction->started())
        return wholeFailure(m_transaction->status());
    return Status::success();
}

sql::Query& ImportStore::preparedFor(const void* purpose) {
    std::unique_ptr<sql::Query>& prepared = m_queries[purpose];
    if (!prepared)
        prepared = std::make_unique<sql::Query>(m_db);
    return *prepared;
}

Result<qint64> ImportStore::append(const tables::Table& table, const Values& values) {
    const Insert& insert = insertFor(table);
    const Values* bound = &values;
    const size_t date = size_t(insert.dateColumn);
    if (insert.dateColumn >= 0 && date < values.size() && !hemlun::isStoredDateForm(values[date])) {
        m_bound = values;
        m_date = hemlun::storedInvoiceDate(QString::fromUtf8(values[date].data(), qsizetype(values[date].size())))
                     .toUtf8();
        m_bound[date] = std::string_view(m_date.constData(), size_t(m_date.size()));
        bound = &m_bound;
    }
    sql::Query& prepared = preparedFor(&table);
    if (Status s = sql::execText(prepared, insert.statement, *bound); !s)
        return s;
    return table.hasKey() ? prepared.lastInsertId().toLongLong() : qint64(0);
}

Result<std::optional<qint64>> ImportStore::partyKey(const tables::Table& table, std::string_view name,
                                                    std::string_view taxId) {
    // The name and the number are the party's first two columns (G_名称, G_识别号 or X_…).
    const QStringList columns = table.names(false);
    sql::Query& q = preparedFor(&table == &tables::buyers() ? &kBuyerLookup : &kSellerLookup);
    if (Status s = sql::execText(q,
                                 QStringLiteral("SELECT ID FROM %1 WHERE COALESCE(%2, '') = ? AND COALESCE(%3, '') = ? "
                                                "ORDER BY ID LIMIT 1")
                                     .arg(table.name, columns.at(0), columns.at(1)),
                                 {name, taxId});
        !s)
        return s;
    return sql::firstRow(q, [](const sql::Query& r) { return r.value(0).toLongLong(); });
}

Result<bool> ImportStore::invoiceStored(std::string_view number) {
    sql::Query& q = preparedFor(&kStoredLookup);
    if (Status s = sql::execText(q, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 = ? LIMIT 1"), {number}); !s)
        return s;
    return sql::hasRow(q);
}

Status ImportStore::commit() {
    if (!m_transaction)
        return Status::failure(QStringLiteral("数据库错误：没有开始的事务"));
    // The prepared statements go back to the connection before the transaction ends.
    m_queries.clear();
    if (Status committed = m_transaction->commit(); !committed)
        return wholeFailure(committed);
    return Status::success();
}
