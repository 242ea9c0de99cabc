#include "store/goodsstore.h"

#include "store/paging.h"
#include "store/sqlquery.h"
#include "store/tables.h"

namespace {
const QString kColumns = tables::goods().list();
const int kColumnCount = int(tables::goods().names().size());

Goods goodsFrom(const sql::Query& q) {
    Goods g;
    g.id = q.value(0).toLongLong();
    g.name = sql::text(q.value(1));
    g.specModel = sql::text(q.value(2));
    g.unit = sql::text(q.value(3));
    g.priceWithTax = sql::text(q.value(4));
    g.priceNet = sql::text(q.value(5));
    g.taxRate = sql::text(q.value(6));
    return g;
}

QString columnName(GoodsStore::Column column) {
    switch (column) {
    case GoodsStore::Column::Name:
        return QStringLiteral("商品名称");
    case GoodsStore::Column::SpecModel:
        return QStringLiteral("规格型号");
    case GoodsStore::Column::Unit:
        return QStringLiteral("单位");
    case GoodsStore::Column::PriceWithTax:
        return QStringLiteral("含税单价");
    case GoodsStore::Column::PriceNet:
        return QStringLiteral("不含税单价");
    case GoodsStore::Column::TaxRate:
        return QStringLiteral("税率");
    case GoodsStore::Column::Id:
        break;
    }
    return QStringLiteral("ID");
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
    const QString key = columnName(order ? order->column : Column::Id);
    return paging::readPage(m_db,
                            QStringLiteral("SELECT ") + kColumns + QStringLiteral(", ") + key +
                                QStringLiteral(" FROM 商品信息"),
                            condition, values, key, order ? order->direction : Qt::AscendingOrder, seek,
                            limit, [](const sql::Query& r) {
                                return SeekRow<Goods>{goodsFrom(r), r.value(kColumnCount)};
                            });
}

Result<QVector<ListSeek>>
GoodsStore::seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order, int every) const {
    QVariantList values;
    const QString condition =
        paging::containsCondition(QStringLiteral("商品名称"), filter.nameContains, &values);
    const QString key = columnName(order ? order->column : Column::Id);
    return paging::seekPoints(m_db,
                              QStringLiteral("SELECT ") + key + QStringLiteral(", ID FROM 商品信息") +
                                  condition +
                                  paging::listOrder(key, order ? order->direction : Qt::AscendingOrder),
                              values, every);
}

Result<QVector<Goods>> GoodsStore::list() const {
    sql::Query q(m_db);
    q.setForwardOnly(true);
    if (Status s =
            sql::exec(q, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 商品信息 ORDER BY ID"));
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
            q, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 商品信息 WHERE ID = ?"), {id});
        !s)
        return s;
    return sql::firstRow(q, goodsFrom);
}

Result<qint64> GoodsStore::insert(const Goods& g) {
    sql::Query q(m_db);
    static const QString insertGoods = tables::insertStatement(tables::goods());
    if (Status s =
            sql::exec(q, insertGoods, {g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate});
        !s)
        return s;
    return q.lastInsertId().toLongLong();
}

Status GoodsStore::update(const Goods& g) {
    sql::Query q(m_db);
    static const QString updateGoods = tables::updateStatement(tables::goods(), QStringLiteral("ID"));
    return sql::exec(q, updateGoods,
                     {g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate, g.id});
}

Status GoodsStore::remove(qint64 id) {
    sql::Query q(m_db);
    return sql::exec(q, QStringLiteral("DELETE FROM 商品信息 WHERE ID = ?"), {id});
}
