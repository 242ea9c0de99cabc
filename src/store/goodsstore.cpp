/*
 * Reads and writes the goods table (商品信息) for its list window, the picker and the editor. count,
 * page and seekPoints build the same filter on 商品名称 and the same sort column, so the pages, their
 * seek points and the total describe one set of rows. Rows are read through the records::goods()
 * field list. insert and update use statements built once from the table description.
 */
#include "store/goodsstore.h"

#include "store/paging.h"
#include "store/recordfields.h"
#include "store/sqlquery.h"
#include "store/tables.h"

namespace {

Goods goodsFrom(const sql::Query& q) {
    return records::goods().read(q);
}

// The sort columns follow the goods' fields in order.
QString columnName(GoodsStore::Column column) {
    return records::goods().nameAt(int(column)).value_or(QStringLiteral("ID"));
}

} // namespace

Result<qint64> GoodsStore::count(const Filter& filter) const {
    QVariantList values;
    const QString condition =
        paging::containsCondition(QStringLiteral("商品名称"), filter.nameContains, &values);
    Result<QVariant> count =
        sql::singleValue(m_db, QStringLiteral("SELECT count(*) FROM 商品信息") + condition, values);
    if (!count)
        return count.status();
    return count->toLongLong();
}

Result<QVector<SeekRow<Goods>>> GoodsStore::page(const Filter& filter,
                                                 const std::optional<ListOrder<Column>>& order,
                                                 const ListSeek& seek, int limit) const {
    QVariantList values;
    const QString condition =
        paging::containsCondition(QStringLiteral("商品名称"), filter.nameContains, &values);
    // With no order given, the list runs by ID, ascending.
    const QString key = columnName(order ? order->column : Column::Id);
    records::SelectList selected;
    const records::Placed<Goods> goods = selected.add(records::goods());
    // The sort column is selected beside the goods fields, so that each row carries the value a
    // later page seeks from.
    const records::PlacedValue sortValue = selected.add(key);
    return paging::readPage(m_db, QStringLiteral("SELECT ") + selected.text() + QStringLiteral(" FROM 商品信息"),
                            condition, values, key, order ? order->direction : Qt::AscendingOrder, seek,
                            limit, [&](const sql::Query& r) {
                                return SeekRow<Goods>{goods.read(r), sortValue.value(r)};
                            });
}

Result<QVector<ListSeek>>
GoodsStore::seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order, int every) const {
    QVariantList values;
    const QString condition =
        paging::containsCondition(QStringLiteral("商品名称"), filter.nameContains, &values);
    const QString key = columnName(order ? order->column : Column::Id);
    // The seek keys are read under the same condition and the same order that page uses, so the
    // points line up with its pages.
    return paging::seekPoints(m_db,
                              paging::seekKeys(key) + QStringLiteral(" FROM 商品信息") + condition +
                                  paging::listOrder(key, order ? order->direction : Qt::AscendingOrder),
                              values, every);
}

Result<QVector<Goods>> GoodsStore::list() const {
    sql::Query q(m_db);
    // Forward-only, since the rows are read once, in ID order.
    q.setForwardOnly(true);
    if (Status s =
            sql::exec(q, QStringLiteral("SELECT ") + records::goods().list() + QStringLiteral(" FROM 商品信息 ORDER BY ID"));
        !s)
        return s;
    return sql::rows(q, goodsFrom);
}

Result<QVector<PickEntry>> GoodsStore::search(const QString& typed, const std::optional<PickEntry>& after,
                                              int limit) const {
    return picksearch::find(m_db, {QStringLiteral("商品信息"), QStringLiteral("商品名称"), QStringLiteral("规格型号")},
                            typed, after, limit);
}

Result<std::optional<Goods>> GoodsStore::byId(qint64 id) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT ") + records::goods().list() + QStringLiteral(" FROM 商品信息 WHERE ID = ?"), {id});
        !s)
        return s;
    // Only the first row is read; no row with that ID gives an empty optional rather than a
    // failure.
    return sql::firstRow(q, goodsFrom);
}

Result<qint64> GoodsStore::insert(const Goods& g) {
    sql::Query q(m_db);
    // Built on first use and kept for every later insert; the new row's key is read back from the
    // same query.
    static const QString insertGoods = tables::insertStatement(tables::goods());
    if (Status s = sql::exec(q, insertGoods, records::goods().values(g)); !s)
        return s;
    return q.lastInsertId().toLongLong();
}

Status GoodsStore::update(const Goods& g) {
    sql::Query q(m_db);
    // Keyed on ID: updateValues gives the values in the order this statement needs, with the ID
    // for its WHERE.
    static const QString updateGoods = tables::updateStatement(tables::goods(), QStringLiteral("ID"));
    return sql::exec(q, updateGoods, records::goods().updateValues(g, QStringLiteral("ID")));
}

Status GoodsStore::remove(qint64 id) {
    sql::Query q(m_db);
    return sql::exec(q, QStringLiteral("DELETE FROM 商品信息 WHERE ID = ?"), {id});
}
