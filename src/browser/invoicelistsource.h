/*
 * Feeds the paged list model from InvoiceQuery: count, rows and seekPoints pass the stored filter,
 * with the model's order, seek point and limit, to the query. setFilter only stores the filter,
 * which takes effect when the model next reads.
 */
#pragma once

#include "store/invoicequery.h"
#include "ui/pagedtablemodel.h"

// The rows of the invoice list, with their party names, under the conditions of the last query.
class InvoiceListSource : public PagedSource<InvoiceListRow, InvoiceColumn> {
public:
    explicit InvoiceListSource(InvoiceQuery query) : m_query(std::move(query)) {}

    void setFilter(InvoiceFilter filter) { m_filter = std::move(filter); }

    Result<qint64> count() const override { return m_query.count(m_filter); }
    Result<QVector<SeekRow<InvoiceListRow>>> rows(const InvoiceOrder& order, const ListSeek& seek,
                                                  int limit) const override {
        return m_query.listPage(m_filter, order, seek, limit);
    }
    Result<QVector<ListSeek>> seekPoints(const InvoiceOrder& order, int every) const override {
        return m_query.seekPoints(m_filter, order, every);
    }

private:
    InvoiceQuery m_query;
    InvoiceFilter m_filter;
};
