#include "store/invoicequery.h"

#include "store/invoicekinds.h"
#include "store/recordfields.h"
#include "store/paging.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"

namespace {

// A party's name by the key an invoice holds as text: the key must be the party's ID exactly (a
// key such as "1a" names no party), and the ID finds the row through the primary key.
QString partyName(const SqlDialect& dialect, const QString& table, const QString& name, const QString& key) {
    return QStringLiteral("(SELECT %1 FROM %2 WHERE %2.ID = %3 AND CAST(%2.ID AS TEXT) = 主信息.%4)")
        .arg(name, table, dialect.integerOf(QStringLiteral("主信息.") + key), key);
}
QString sellerName(const SqlDialect& dialect) {
    return partyName(dialect, QStringLiteral("销货单位"), QStringLiteral("X_名称"), QStringLiteral("销货ID"));
}
QString buyerName(const SqlDialect& dialect) {
    return partyName(dialect, QStringLiteral("购货单位"), QStringLiteral("G_名称"), QStringLiteral("购货ID"));
}

// The invoices joined to the party their key names, for a list in the order of that party's name:
// the party table's name index reads the parties in order and the invoices' key index finds each
// one's invoices. The party's columns are renamed so that the invoice's own (ID) stay unambiguous.
QString joinedToParty(const QString& table, const QString& name, const QString& key) {
    return QStringLiteral(
               " FROM (SELECT ID AS partyId, %1 AS partyName FROM %2) AS P JOIN 主信息 ON 主信息.%3 = "
               "CAST(P.partyId AS TEXT)")
        .arg(name, table, key);
}

// The invoices whose key names no party with a name (see partyName): those without a key, and
// those holding one of the few keys that name none. The distinct keys are read by leaping through
// the invoices' key index from one key to the next, a step per key and not per invoice, so learning
// that no invoice lacks a party costs no pass over the invoices.
QString namingNoParty(const SqlDialect& dialect, const QString& table, const QString& name, const QString& key) {
    return QStringLiteral(
               "(主信息.%3 IS NULL OR 主信息.%3 IN (WITH RECURSIVE partyKeys(k) AS (SELECT (SELECT %3 FROM "
               "主信息 WHERE %3 IS NOT NULL ORDER BY %3 LIMIT 1) UNION ALL SELECT (SELECT %3 FROM 主信息 WHERE "
               "%3 > partyKeys.k ORDER BY %3 LIMIT 1) FROM partyKeys WHERE partyKeys.k IS NOT NULL) SELECT k "
               "FROM partyKeys WHERE k IS NOT NULL AND (SELECT %1 FROM %2 WHERE %2.ID = %4 AND CAST(%2.ID AS "
               "TEXT) = partyKeys.k) IS NULL))")
        .arg(name, table, key, dialect.integerOf(QStringLiteral("partyKeys.k")));
}

// 总金额 read in cents, as the sums count it; an invoice without a total is in no range of totals.
QString totalCents() {
    return QStringLiteral("CASE WHEN 总金额 IS NOT NULL THEN %1 END").arg(amountInCents(QStringLiteral("总金额")));
}

const QString kNumber = QStringLiteral("主信息.发票号");

// A WHERE clause made of fixed text with a placeholder per condition, and the values bound to them.
struct Condition {
    QString clause;
    QVariantList values;
};

Condition conditionOf(const InvoiceFilter& filter, const SqlDialect& dialect) {
    QStringList parts;
    Condition c;
    if (filter.number) {
        parts << QStringLiteral("发票号 = ?");
        c.values << *filter.number;
    }
    // A position, not LIKE, for every "contains": a % or _ the operator types is an ordinary character.
    if (!filter.numberContains.isEmpty()) {
        parts << dialect.positionOfBoundTextIn(QStringLiteral("发票号")) + QStringLiteral(" > 0");
        c.values << filter.numberContains;
    }
    if (filter.numberFrom) {
        parts << QStringLiteral("发票号 >= ?");
        c.values << *filter.numberFrom;
    }
    if (filter.numberTo) {
        parts << QStringLiteral("发票号 <= ?");
        c.values << *filter.numberTo;
    }
    // The date read by meaning, as the statistics read it: a date written 2025/1/15 lies in
    // January, and one that cannot be read in no range. The reading is asked only of the invoices
    // found through the indexes: the dates written yyyy-MM-dd as a range of their text (such a
    // date's text is its reading), the others all, from the index that holds only them.
    if (filter.from || filter.to) {
        parts << dateRangeThroughIndexes(dialect, QStringLiteral("主信息.ID"), bool(filter.from), bool(filter.to));
        if (filter.from)
            c.values << filter.from->toString(Qt::ISODate);
        if (filter.to)
            c.values << filter.to->toString(Qt::ISODate);
    }
    if (filter.from) {
        parts << dateOf(QStringLiteral("开票日期")) + QStringLiteral(" >= ?");
        c.values << filter.from->toString(Qt::ISODate);
    }
    if (filter.to) {
        parts << dateOf(QStringLiteral("开票日期")) + QStringLiteral(" <= ?");
        c.values << filter.to->toString(Qt::ISODate);
    }
    if (!filter.buyerContains.isEmpty()) {
        parts << QStringLiteral("购货ID IN (SELECT CAST(ID AS TEXT) FROM 购货单位 WHERE %1 > 0)")
                     .arg(dialect.positionOfBoundTextIn(QStringLiteral("G_名称")));
        c.values << filter.buyerContains;
    }
    if (!filter.sellerContains.isEmpty()) {
        parts << QStringLiteral("销货ID IN (SELECT CAST(ID AS TEXT) FROM 销货单位 WHERE %1 > 0)")
                     .arg(dialect.positionOfBoundTextIn(QStringLiteral("X_名称")));
        c.values << filter.sellerContains;
    }
    if (filter.totalFromCents) {
        parts << totalCents() + QStringLiteral(" >= ?");
        c.values << *filter.totalFromCents;
    }
    if (filter.totalToCents) {
        parts << totalCents() + QStringLiteral(" <= ?");
        c.values << *filter.totalToCents;
    }
    if (filter.status)
        parts << invoicestatus::is(*filter.status, kNumber);
    // Like the status, the kind narrows the rows the list's own index reads: no index keeps it.
    if (filter.kind) {
        parts << invoicekinds::isOfBoundKind(QStringLiteral("主信息.票种"));
        c.values << *filter.kind;
    }
    if (!parts.isEmpty())
        c.clause = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return c;
}

// What the list is sorted by; the column comes from the fixed list, never from outside text.
QString sortKeyOf(const InvoiceOrder& order, const SqlDialect& dialect) {
    const InvoiceColumn column = order ? order->column : InvoiceColumn::Number;
    if (column == InvoiceColumn::SellerName)
        return sellerName(dialect);
    if (column == InvoiceColumn::BuyerName)
        return buyerName(dialect);
    const QString& name = InvoiceQuery::columnNames().value(int(column), QStringLiteral("发票号"));
    // The buyer and seller keys are numbers kept as text: 9 comes before 10.
    const bool key = column == InvoiceColumn::SellerId || column == InvoiceColumn::BuyerId;
    return key ? dialect.integerOf(name) : name;
}

// Ordered by a party's name: the join that reads the named invoices in order, the name there, and
// the condition that leaves the others (no such party, or a party without a name) to be read apart.
struct NameOrder {
    QString joined;
    QString noName;
    QString name = QStringLiteral("P.partyName");
};
std::optional<NameOrder> nameOrderOf(const InvoiceOrder& order, const SqlDialect& dialect) {
    if (order && order->column == InvoiceColumn::SellerName)
        return NameOrder{
            joinedToParty(QStringLiteral("销货单位"), QStringLiteral("X_名称"), QStringLiteral("销货ID")),
            namingNoParty(dialect, QStringLiteral("销货单位"), QStringLiteral("X_名称"), QStringLiteral("销货ID"))};
    if (order && order->column == InvoiceColumn::BuyerName)
        return NameOrder{
            joinedToParty(QStringLiteral("购货单位"), QStringLiteral("G_名称"), QStringLiteral("购货ID")),
            namingNoParty(dialect, QStringLiteral("购货单位"), QStringLiteral("G_名称"), QStringLiteral("购货ID"))};
    return std::nullopt;
}

Qt::SortOrder sortOrderOf(const InvoiceOrder& order) {
    return order ? order->direction : Qt::DescendingOrder;
}

QString directionOf(const InvoiceOrder& order) {
    return sortOrderOf(order) == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
}

// The ORDER BY clause: the same order the list pages in (nulls first ascending, last descending, on
// every engine).
QString orderClause(const InvoiceOrder& order, const SqlDialect& dialect) {
    return paging::listOrder(sortKeyOf(order, dialect), sortOrderOf(order));
}

QString selectHeaders(const Condition& c, const InvoiceOrder& order, const SqlDialect& dialect,
                      const QString& more = QString()) {
    return QStringLiteral("SELECT ") + records::invoiceHeader().list() + more + QStringLiteral(" FROM 主信息") +
           c.clause + orderClause(order, dialect);
}

// The sum of a money column in whole cents, each invoice read to the cent first.
// A voided invoice is listed but adds nothing to the sums.
QString centsSum(const QString& column) {
    return QStringLiteral("sum(CASE WHEN %1 THEN NULL ELSE %2 END)")
        .arg(invoicestatus::voided(kNumber), amountInCents(column));
}

// A row of the invoice list: the header, the two party names, the status, then the sort value the
// next page seeks from. Every way of listing puts them in this one layout.
class ListColumns {
public:
    ListColumns(const QString& seller, const QString& buyer, const QString& value)
        : m_sellerName(m_list.add(seller)), m_buyerName(m_list.add(buyer)),
          m_status(m_list.add(invoicestatus::code(kNumber))), m_value(m_list.add(value)) {}
    QString select() const { return QStringLiteral("SELECT ") + m_list.text(); }
    SeekRow<InvoiceListRow> read(const sql::Query& q) const {
        SeekRow<InvoiceListRow> r;
        r.record.header = m_header.read(q);
        r.record.id = r.record.header.id;
        r.record.sellerName = m_sellerName.text(q);
        r.record.buyerName = m_buyerName.text(q);
        r.record.status = invoicestatus::fromCode(m_status.integer(q));
        r.value = m_value.value(q);
        return r;
    }

private:
    records::SelectList m_list;
    records::Placed<InvoiceHeader> m_header = m_list.add(records::invoiceHeader());
    records::PlacedValue m_sellerName, m_buyerName, m_status, m_value;
};

} // namespace

const QStringList& InvoiceQuery::columnNames() {
    // Number … Remark4 are the header's own columns in stored order; the party names are looked up
    // by the key (see sortKeyOf).
    static const QStringList names = tables::invoiceHeaders().names(false).mid(0, kInvoiceColumnCount)
                                     << QStringLiteral("销货单位.X_名称") << QStringLiteral("购货单位.G_名称");
    return names;
}

Result<qint64> InvoiceQuery::count(const InvoiceFilter& filter) const {
    const Condition c = conditionOf(filter, dialectOf(m_db));
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT count(*) FROM 主信息") + c.clause, c.values); !s)
        return s;
    Result<QVariant> count = sql::single(q);
    if (!count)
        return count.status();
    return count->toLongLong();
}

Result<InvoiceListSums> InvoiceQuery::sums(const InvoiceFilter& filter) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    records::SelectList columns;
    const records::PlacedValue count = columns.add(QStringLiteral("count(*)"));
    const records::PlacedValue net = columns.add(centsSum(QStringLiteral("不含税总额")));
    const records::PlacedValue tax = columns.add(centsSum(QStringLiteral("总税额")));
    const records::PlacedValue total = columns.add(centsSum(QStringLiteral("总金额")));
    const records::PlacedValue voided =
        columns.add(QStringLiteral("sum(CASE WHEN ") + invoicestatus::voided(kNumber) +
                    QStringLiteral(" THEN 1 ELSE 0 END)"));
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + columns.text() + QStringLiteral(" FROM 主信息") + c.clause,
                             c.values);
        !s)
        return s;
    if (Result<bool> row = sql::hasRow(q); !row || !*row)
        return row ? Status::failure(QStringLiteral("查询没有返回结果")) : row.status();
    InvoiceListSums sums;
    sums.count = count.integer(q);
    sums.netCents = net.integer(q); // Null (no invoice) reads as 0
    sums.taxCents = tax.integer(q);
    sums.totalCents = total.integer(q);
    sums.voided = voided.integer(q);
    return sums;
}

Result<QVector<InvoiceHeader>> InvoiceQuery::page(const InvoiceFilter& filter, const InvoiceOrder& order,
                                                  qint64 offset, int limit) const {
    const SqlDialect& dialect = dialectOf(m_db);
    Condition c = conditionOf(filter, dialect);
    c.values << limit << offset;
    sql::Query q(m_db);
    if (Status s =
            sql::exec(q, selectHeaders(c, order, dialect) + QStringLiteral(" LIMIT ? OFFSET ?"), c.values);
        !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::invoiceHeader().read(r); });
}

Result<QVector<SeekRow<InvoiceListRow>>> InvoiceQuery::listPage(const InvoiceFilter& filter,
                                                                const InvoiceOrder& order,
                                                                const ListSeek& seek, int limit) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    const QString key = sortKeyOf(order, dialect);
    // The names, then the sort value, from which the next page seeks.
    const ListColumns plain(sellerName(dialect), buyerName(dialect), key);
    const QString select = plain.select() + QStringLiteral(" FROM 主信息");
    const auto read = [&plain](const sql::Query& row) { return plain.read(row); };
    const std::optional<NameOrder> byName = nameOrderOf(order, dialect);
    if (!byName)
        return paging::readPage(m_db, select, c.clause, c.values, key, sortOrderOf(order), seek, limit, read);
    // The joined party's name is the sorted one; the other party's is looked up as everywhere.
    const QString& name = byName->name;
    const bool bySeller = order->column == InvoiceColumn::SellerName;
    const paging::LookedUp source{
        ListColumns(bySeller ? name : sellerName(dialect), bySeller ? buyerName(dialect) : name, name).select() +
            byName->joined,
        name, select, byName->noName};
    return paging::readPage(m_db, source, c.clause, c.values, sortOrderOf(order), seek, limit, read);
}

Result<QVector<ListSeek>> InvoiceQuery::seekPoints(const InvoiceFilter& filter, const InvoiceOrder& order,
                                                   int every) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    if (const std::optional<NameOrder> byName = nameOrderOf(order, dialect)) {
        const paging::LookedUp keys{
            paging::seekKeys(byName->name) + byName->joined, byName->name,
            paging::seekKeys(QStringLiteral("NULL")) + QStringLiteral(" FROM 主信息"), byName->noName};
        return paging::seekPoints(m_db, keys, c.clause, c.values, sortOrderOf(order), every);
    }
    return paging::seekPoints(m_db,
                              paging::seekKeys(sortKeyOf(order, dialect)) + QStringLiteral(" FROM 主信息") +
                                  c.clause + orderClause(order, dialect),
                              c.values, every);
}

Status InvoiceQuery::forEach(const InvoiceFilter& filter, const InvoiceOrder& order,
                             const std::function<bool(const InvoiceHeader&)>& visit) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    sql::Query q(m_db);
    if (Status s = sql::exec(q, selectHeaders(c, order, dialect), c.values); !s)
        return s;
    for (;;) {
        switch (q.next()) {
        case sql::Step::Row:
            if (!visit(records::invoiceHeader().read(q)))
                return Status::success();
            break;
        case sql::Step::End:
            return Status::success();
        case sql::Step::Failed:
            return q.status(); // an export must not end early as if the list were complete
        }
    }
}

namespace {

// Every row of `statement` handed on raw: its first `size` columns, and the integer in the column
// after them.
Status visitRaw(const QSqlDatabase& db, const QString& statement, const QVariantList& values, int size,
                const InvoiceQuery::RawVisit& visit) {
    sql::Query q(db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    const RawRow row(q, size);
    for (;;) {
        switch (q.next()) {
        case sql::Step::Row:
            if (!visit(row, q.raw(size).integer))
                return Status::success();
            break;
        case sql::Step::End:
            return Status::success();
        case sql::Step::Failed:
            return q.status(); // a workbook must not end early as if the list were complete
        }
    }
}

// `columns` each prefixed with `alias`.
QString qualified(const QStringList& columns, const QString& alias) {
    QStringList all;
    for (const QString& column : columns)
        all << alias + QLatin1Char('.') + column;
    return all.join(QLatin1Char(','));
}

// The rows of `table` that belong to the listed invoices by 发票号, in the list's order, then in the
// order of entry: one ordered join, so a whole workbook reads them in a single pass.
QString belongingToListed(const tables::Table& table, const Condition& c, const InvoiceOrder& order,
                          const SqlDialect& dialect) {
    const QString direction = directionOf(order);
    return QStringLiteral("SELECT ") + qualified(table.names(false), QStringLiteral("L")) +
           QStringLiteral(", H.listedId FROM (SELECT ID AS listedId, 发票号 AS listedNumber, ") +
           sortKeyOf(order, dialect) + QStringLiteral(" AS listedKey FROM 主信息") + c.clause +
           QStringLiteral(") AS H JOIN ") + table.name +
           QStringLiteral(" AS L ON L.发票号 = H.listedNumber ORDER BY H.listedKey") + direction +
           QStringLiteral(", H.listedId") + direction + (table.hasKey() ? QStringLiteral(", L.ID") : QString());
}

} // namespace

Status InvoiceQuery::forEachRawHeader(const InvoiceFilter& filter, const InvoiceOrder& order,
                                      const RawVisit& visit) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    const tables::Table& table = tables::invoiceHeaders();
    const QString sql = QStringLiteral("SELECT ") + table.list(false) + QStringLiteral(", ID FROM 主信息") +
                        c.clause + orderClause(order, dialect);
    return visitRaw(m_db, sql, c.values, int(table.names(false).size()), visit);
}

Status InvoiceQuery::forEachRawLine(const InvoiceFilter& filter, const InvoiceOrder& order,
                                    const RawVisit& visit) const {
    return forEachRawOf(tables::invoiceLines(), filter, order, visit);
}

Status InvoiceQuery::forEachRawCipher(const InvoiceFilter& filter, const InvoiceOrder& order,
                                      const RawVisit& visit) const {
    return forEachRawOf(tables::cipherAreas(), filter, order, visit);
}

Status InvoiceQuery::forEachRawOf(const tables::Table& table, const InvoiceFilter& filter, const InvoiceOrder& order,
                                  const RawVisit& visit) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    return visitRaw(m_db, belongingToListed(table, c, order, dialect), c.values, int(table.names(false).size()),
                    visit);
}

Status InvoiceQuery::forEachRawParty(const InvoiceFilter& filter, Party party, const RawVisit& visit) const {
    const SqlDialect& dialect = dialectOf(m_db);
    const Condition c = conditionOf(filter, dialect);
    const tables::Table& table = party == Party::Buyer ? tables::buyers() : tables::sellers();
    const QString key = party == Party::Buyer ? QStringLiteral("购货ID") : QStringLiteral("销货ID");
    // A key names the party whose ID it is exactly, as the invoice list looks names up.
    const QString sql = QStringLiteral("SELECT ID, ") + table.list(false) + QStringLiteral(", ID FROM ") +
                        table.name + QStringLiteral(" WHERE CAST(ID AS TEXT) IN (SELECT ") + key +
                        QStringLiteral(" FROM 主信息") + c.clause + QStringLiteral(") ORDER BY ID");
    return visitRaw(m_db, sql, c.values, int(table.names(false).size()) + 1, visit);
}

Result<bool> InvoiceQuery::numbersRepeat(const InvoiceFilter& filter) const {
    const Condition c = conditionOf(filter, dialectOf(m_db));
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT count(发票号) - count(DISTINCT 发票号) FROM 主信息") + c.clause,
            c.values);
        !s)
        return s;
    Result<QVariant> repeats = sql::single(q);
    if (!repeats)
        return repeats.status();
    return repeats->toLongLong() > 0;
}
