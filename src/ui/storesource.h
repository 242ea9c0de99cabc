#pragma once

#include "ui/pagedtablemodel.h"

#include <utility>

// The paged source over a store that offers count(filter) and page(filter, order, offset, limit)
// with its own Filter struct and Column enum, as the party and goods stores do.
template <typename Store, typename Record>
class StoreSource : public PagedSource<Record, typename Store::Column> {
public:
    using Column = typename Store::Column;

    explicit StoreSource(Store store, typename Store::Filter filter = {})
        : m_store(std::move(store)), m_filter(std::move(filter)) {}

    void setFilter(typename Store::Filter filter) { m_filter = std::move(filter); }

    Result<qint64> count() const override { return m_store.count(m_filter); }
    Result<QVector<Record>> rows(const std::optional<ListOrder<Column>>& order, qint64 offset,
                                 int limit) const override {
        return m_store.page(m_filter, order, offset, limit);
    }

private:
    Store m_store;
    typename Store::Filter m_filter;
};
