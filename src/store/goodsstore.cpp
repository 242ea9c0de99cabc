#include "store/goodsstore.h"

#include "store/sqlquery.h"

namespace {
const QString kColumns = QStringLiteral("ID,商品名称,规格型号,单位,含税单价,不含税单价,税率");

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
} // namespace

Result<QVector<Goods>> GoodsStore::list() const {
    sql::Query q(m_db);
    q.setForwardOnly(true);
    if (Status s =
            sql::exec(q, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 商品信息 ORDER BY ID"));
        !s)
        return s;
    QVector<Goods> rows;
    while (q.next())
        rows.append(goodsFrom(q));
    return rows;
}

Result<std::optional<Goods>> GoodsStore::byId(qint64 id) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 商品信息 WHERE ID = ?"), {id});
        !s)
        return s;
    if (!q.next())
        return std::optional<Goods>();
    return std::optional<Goods>(goodsFrom(q));
}

Result<qint64> GoodsStore::insert(const Goods& g) {
    sql::Query q(m_db);
    if (Status s =
            sql::exec(q,
                      QStringLiteral("INSERT INTO 商品信息(商品名称,规格型号,单位,含税单价,不含税单价,税率) "
                                     "VALUES(?,?,?,?,?,?)"),
                      {g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate});
        !s)
        return s;
    return q.lastInsertId().toLongLong();
}

Status GoodsStore::update(const Goods& g) {
    sql::Query q(m_db);
    return sql::exec(
        q,
        QStringLiteral("UPDATE 商品信息 SET 商品名称=?,规格型号=?,单位=?,含税单价=?,不含税单价=?,税率=? "
                       "WHERE ID=?"),
        {g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate, g.id});
}

Status GoodsStore::remove(qint64 id) {
    sql::Query q(m_db);
    return sql::exec(q, QStringLiteral("DELETE FROM 商品信息 WHERE ID = ?"), {id});
}
