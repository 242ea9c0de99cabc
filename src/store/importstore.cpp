#include "store/importstore.h"

#include "base/datetext.h"
#include "store/sqlquery.h"

#include <QHash>

namespace {

Status wholeFailure(const Status& s) {
    return Status::failure(s.kind(), QStringLiteral("数据库错误：") + s.error());
}

// Each table's insert and which of its values are dates, made once.
struct Insert {
    QString statement;
    QVector<bool> dates;
};

const Insert& insertFor(const tables::Table& table) {
    static const QHash<QString, Insert> inserts = [] {
        QHash<QString, Insert> all;
        for (const tables::Table* t : tables::all()) {
            Insert insert{tables::insertStatement(*t), {}};
            for (const tables::Column& c : t->columns) {
                if (!c.isBookkeeping())
                    insert.dates.append(c.role == tables::Role::Date);
            }
            all.insert(t->name, insert);
        }
        return all;
    }();
    return *inserts.find(table.name);
}

} // namespace

Status ImportStore::begin() {
    // The look for stored numbers and the writes share one write transaction, so no other
    // workstation stores one of the numbers in between.
    m_transaction.emplace(m_db, Transaction::Mode::Write);
    if (!m_transaction->started())
        return wholeFailure(m_transaction->status());
    return Status::success();
}

Result<qint64> ImportStore::append(const tables::Table& table, const QStringList& values) {
    const Insert& insert = insertFor(table);
    QVariantList bound;
    bound.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        bound.append(insert.dates.value(i) ? hemlun::storedInvoiceDate(values.at(i)) : values.at(i));
    std::unique_ptr<sql::Query>& prepared = m_inserts[&table];
    const bool first = !prepared;
    if (first)
        prepared = std::make_unique<sql::Query>(m_db);
    if (Status s = first ? sql::exec(*prepared, insert.statement, bound) : sql::rerun(*prepared, bound); !s)
        return s;
    return table.hasKey() ? prepared->lastInsertId().toLongLong() : qint64(0);
}

Result<std::optional<qint64>> ImportStore::partyKey(const tables::Table& table, const QString& name,
                                                    const QString& taxId) {
    // The name and the number are the party's first two columns (G_名称, G_识别号 or X_…).
    const QStringList columns = table.names(false);
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT ID FROM %1 WHERE COALESCE(%2, '') = ? AND COALESCE(%3, '') = ? "
                                            "ORDER BY ID LIMIT 1")
                                 .arg(table.name, columns.at(0), columns.at(1)),
                             {name, taxId});
        !s)
        return s;
    return sql::firstRow(q, [](const sql::Query& r) { return r.value(0).toLongLong(); });
}

Result<bool> ImportStore::invoiceStored(const QString& number) {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 = ? LIMIT 1"), {number}); !s)
        return s;
    return sql::hasRow(q);
}

Status ImportStore::commit() {
    if (!m_transaction)
        return Status::failure(QStringLiteral("数据库错误：没有开始的事务"));
    if (Status committed = m_transaction->commit(); !committed)
        return wholeFailure(committed);
    return Status::success();
}
