/*
 * Reads and writes the buyer or seller table, chosen by the store's kind: each method takes the
 * table, field mapping and name column from m_kind and runs its statements on m_db. Paged lists go
 * through paging: page and seekPoints resolve the same sort column, filter condition and
 * direction, so seek points land on the rows where pages break. Single lookups share one(); list
 * and one() both build each Party through the kind's mapping; invoicesUsing counts the 主信息 rows
 * that refer to a party.
 */
#include "store/partystore.h"

#include "store/paging.h"
#include "store/recordfields.h"
#include "store/sqlquery.h"
#include "store/tables.h"

namespace {

// Any kind other than Buyer takes the seller table; fieldsOf below makes the same choice, so the
// table and its mapping always agree.
const tables::Table& tableOf(PartyStore::Kind kind) {
    return kind == PartyStore::Kind::Buyer ? tables::buyers() : tables::sellers();
}

const records::Mapping<Party>& fieldsOf(PartyStore::Kind kind) {
    return kind == PartyStore::Kind::Buyer ? records::buyer() : records::seller();
}

} // namespace

QString PartyStore::table() const {
    return tableOf(m_kind).name;
}

QString PartyStore::columns() const {
    // Built once per process for both kinds, then picked per call.
    static const QString buyerColumns = records::buyer().list();
    static const QString sellerColumns = records::seller().list();
    return m_kind == Kind::Buyer ? buyerColumns : sellerColumns;
}

QString PartyStore::nameColumn() const {
    return m_kind == Kind::Buyer ? QStringLiteral("G_名称") : QStringLiteral("X_名称");
}

// The sort columns follow the party's fields in order; a buyer has no payee, reviewer or drawer.
std::optional<QString> PartyStore::columnName(Column column) const {
    // The enum's value is the field index, e.g. Column::Name is 1; nullopt means this kind has no
    // such field, and page and seekPoints then fail.
    return fieldsOf(m_kind).nameAt(int(column));
}

Result<qint64> PartyStore::count(const Filter& filter) const {
    QVariantList values;
    // An empty nameContains gives an empty condition and no values, so the count covers the whole
    // table.
    const QString condition = paging::containsCondition(nameColumn(), filter.nameContains, &values);
    Result<QVariant> count =
        sql::singleValue(m_db, QStringLiteral("SELECT count(*) FROM ") + table() + condition, values);
    if (!count)
        return count.status();
    return count->toLongLong();
}

Result<QVector<SeekRow<Party>>> PartyStore::page(const Filter& filter,
                                                 const std::optional<ListOrder<Column>>& order,
                                                 const ListSeek& seek, int limit) const {
    // With no order, the list sorts ascending by ID, the order of entry.
    const std::optional<QString> column = columnName(order ? order->column : Column::Id);
    if (!column)
        return Status::failure(QStringLiteral("购货单位没有这一列，无法按它排序"));
    QVariantList values;
    const QString condition = paging::containsCondition(nameColumn(), filter.nameContains, &values);
    records::SelectList selected;
    // The sort value is selected beside the party fields so that each row carries what a ListSeek
    // after it needs.
    const records::Placed<Party> party = selected.add(fieldsOf(m_kind));
    const records::PlacedValue sortValue = selected.add(*column);
    return paging::readPage(m_db,
                            QStringLiteral("SELECT ") + selected.text() + QStringLiteral(" FROM ") + table(),
                            condition, values, *column, order ? order->direction : Qt::AscendingOrder, seek,
                            limit, [&](const sql::Query& r) {
                                return SeekRow<Party>{party.read(r), sortValue.value(r)};
                            });
}

Result<QVector<ListSeek>>
PartyStore::seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order, int every) const {
    const std::optional<QString> column = columnName(order ? order->column : Column::Id);
    if (!column)
        return Status::failure(QStringLiteral("购货单位没有这一列，无法按它排序"));
    QVariantList values;
    const QString condition = paging::containsCondition(nameColumn(), filter.nameContains, &values);
    // The key statement uses the same table, condition, values, column and direction as page, so
    // with every = 50 the points fall after rows 49, 99, … of exactly the list that page reads.
    return paging::seekPoints(m_db,
                              paging::seekKeys(*column) + QStringLiteral(" FROM ") + table() + condition +
                                  paging::listOrder(*column, order ? order->direction : Qt::AscendingOrder),
                              values, every);
}

Result<QVector<PickEntry>> PartyStore::search(const QString& typed, const std::optional<PickEntry>& after,
                                              int limit) const {
    const QString prefix = m_kind == Kind::Buyer ? QStringLiteral("G_") : QStringLiteral("X_");
    // Matches on the kind's name column and offers that kind's 识别号 column as the detail.
    return picksearch::find(m_db, {table(), nameColumn(), prefix + QStringLiteral("识别号")}, typed, after, limit);
}

Party PartyStore::partyFrom(const sql::Query& q) const {
    return fieldsOf(m_kind).read(q);
}

Result<QVector<Party>> PartyStore::list(Order order) const {
    sql::Query q(m_db);
    // The rows are read once, from first to last.
    q.setForwardOnly(true);
    const QString orderBy =
        order == Order::NewestFirst ? QStringLiteral(" ORDER BY ID DESC") : QStringLiteral(" ORDER BY ID");
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM ") + table() +
                                    orderBy);
        !s)
        return s;
    return sql::rows(q, [this](const sql::Query& r) { return partyFrom(r); });
}

Result<PartyNames> PartyStore::names(Order order) const {
    sql::Query q(m_db);
    const QString orderBy =
        order == Order::NewestFirst ? QStringLiteral(" ORDER BY ID DESC") : QStringLiteral(" ORDER BY ID");
    records::SelectList selected;
    const records::PlacedValue id = selected.add(QStringLiteral("ID"));
    const records::PlacedValue name = selected.add(nameColumn());
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + selected.text() + QStringLiteral(" FROM ") + table() +
                                    orderBy);
        !s)
        return s;
    // ids and names are appended together, so index i in both refers to the same party.
    PartyNames rows;
    for (;;) {
        switch (q.next()) {
        case sql::Step::Row:
            rows.ids.append(id.integer(q));
            rows.names.append(name.text(q));
            break;
        case sql::Step::End:
            return rows;
        case sql::Step::Failed:
            return q.status();
        }
    }
}

Result<std::optional<Party>> PartyStore::one(const QString& where, const QVariant& value) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM ") + table() +
                                 QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ID LIMIT 1"),
                             {value});
        !s)
        return s;
    return sql::firstRow(q, [this](const sql::Query& r) { return partyFrom(r); });
}

Result<std::optional<Party>> PartyStore::byName(const QString& name) const {
    // Equality, so the name must match whole and exactly.
    return one(m_kind == Kind::Buyer ? QStringLiteral("G_名称 = ?") : QStringLiteral("X_名称 = ?"), name);
}

Result<std::optional<Party>> PartyStore::byId(qint64 id) const {
    return one(QStringLiteral("ID = ?"), id);
}

Result<qint64> PartyStore::insert(const Party& p) {
    sql::Query q(m_db);
    static const QString insertBuyer = tables::insertStatement(tables::buyers());
    static const QString insertSeller = tables::insertStatement(tables::sellers());
    // The statements are built once; the bound values come from the kind's mapping, in the order
    // that mapping gives.
    const Status s = sql::exec(q, m_kind == Kind::Buyer ? insertBuyer : insertSeller, fieldsOf(m_kind).values(p));
    if (!s)
        return s;
    // The key the database assigned to the row just inserted.
    return q.lastInsertId().toLongLong();
}

Status PartyStore::update(const Party& p) {
    sql::Query q(m_db);
    static const QString updateBuyer = tables::updateStatement(tables::buyers(), QStringLiteral("ID"));
    static const QString updateSeller = tables::updateStatement(tables::sellers(), QStringLiteral("ID"));
    // Both the statement and the values are built keyed on ID, the row to change.
    return sql::exec(q, m_kind == Kind::Buyer ? updateBuyer : updateSeller,
                     fieldsOf(m_kind).updateValues(p, QStringLiteral("ID")));
}

Status PartyStore::remove(qint64 id) {
    sql::Query q(m_db);
    // Deletes without consulting invoicesUsing.
    return sql::exec(q, QStringLiteral("DELETE FROM ") + table() + QStringLiteral(" WHERE ID = ?"), {id});
}

Result<int> PartyStore::invoicesUsing(qint64 id) const {
    sql::Query q(m_db);
    const QString column = m_kind == Kind::Buyer ? QStringLiteral("购货ID") : QStringLiteral("销货ID");
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT count(*) FROM 主信息 WHERE ") + column + QStringLiteral(" = ?"),
            {QString::number(id)});
        !s)
        return s;
    // Reads the single value of the count(*) row.
    Result<QVariant> count = sql::single(q);
    if (!count)
        return count.status();
    return count->toInt();
}
