#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QVector>
#include <optional>

// The goods catalogue (商品信息).
class GoodsStore {
public:
    explicit GoodsStore(const Database& db) : m_db(db.connection()) {}

    // In order of entry (ID ascending).
    Result<QVector<Goods>> list() const;
    Result<std::optional<Goods>> byId(qint64 id) const;
    Result<qint64> insert(const Goods& goods);
    Status update(const Goods& goods);
    Status remove(qint64 id);

private:
    QSqlDatabase m_db;
};
