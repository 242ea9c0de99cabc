#pragma once

#include "ui/pagedtablemodel.h"

#include <utility>

// The paged source over a store that offers count(filter), page(filter, order, seek, limit) and
// seekPoints(filter, order, every) with its own Filter struct and Column enum, as the party and goods
// stores do.
template <typename Store, typename Record>
class StoreSource : public PagedSource<Record, typename Store::Column> {
public:
    using Column = typename Store::Column;
    using Order = typename PagedSource<Record, Column>::Order;

    explicit StoreSource(Store store, typename Store::Filter filter = {})
        : m_store(std::move(store)), m_filter(std::move(filter)) {}

    void setFilter(typename Store::Filter filter) { m_filter = std::move(filter); }

    Result<qint64> count() const override { return m_store.count(m_filter); }
    Result<QVector<SeekRow<Record>>> rows(const Order& order, const ListSeek& seek,
                                          int limit) const override {
        return m_store.page(m_filter, order, seek, limit);
    }
    Result<QVector<ListSeek>> seekPoints(const Order& order, int every) const override {
        return m_store.seekPoints(m_filter, order, every);
    }

private:
    Store m_store;
    typename Store::Filter m_filter;
};
