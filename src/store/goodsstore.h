#pragma once

#include "base/listorder.h"
#include "base/listseek.h"
#include "store/database.h"
#include "store/picksearch.h"
#include "store/records.h"

#include <QVector>
#include <optional>

// The goods catalogue (商品信息).
class GoodsStore {
public:
    // The columns a paged list may sort by, in the order of the goods' fields (records::goods).
    enum class Column { Id, Name, SpecModel, Unit, PriceWithTax, PriceNet, TaxRate };
    // Which goods a paged list shows: every one, or those whose name contains the text.
    struct Filter {
        QString nameContains;
    };

    explicit GoodsStore(const Database& db) : m_db(db.connection()) {}

    // In order of entry (ID ascending).
    Result<QVector<Goods>> list() const;
    // What a picker offers for `typed`: see picksearch::find; the detail is the 规格型号.
    Result<QVector<PickEntry>> search(const QString& typed, const std::optional<PickEntry>& after,
                                      int limit) const;
    Result<std::optional<Goods>> byId(qint64 id) const;
    // How many goods the filter lets through, and `limit` of them from `seek` on, in `order`
    // (nullopt: order of entry), each with its sort value; and a place to seek from for every `every`
    // of them (see paging::seekPoints).
    Result<qint64> count(const Filter& filter) const;
    Result<QVector<SeekRow<Goods>>> page(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                         const ListSeek& seek, int limit) const;
    Result<QVector<ListSeek>> seekPoints(const Filter& filter, const std::optional<ListOrder<Column>>& order,
                                         int every) const;
    Result<qint64> insert(const Goods& goods);
    Status update(const Goods& goods);
    Status remove(qint64 id);

private:
    QSqlDatabase m_db;
};
