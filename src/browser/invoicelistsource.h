#pragma once

#include "store/invoicequery.h"
#include "ui/pagedtablemodel.h"

// The rows of the invoice list, with their party names, under the conditions of the last query.
class InvoiceListSource : public PagedSource<InvoiceListRow, InvoiceColumn> {
public:
    explicit InvoiceListSource(InvoiceQuery query) : m_query(std::move(query)) {}

    void setFilter(InvoiceFilter filter) { m_filter = std::move(filter); }

    Result<qint64> count() const override { return m_query.count(m_filter); }
    Result<QVector<InvoiceListRow>> rows(const InvoiceOrder& order, qint64 offset, int limit) const override {
        return m_query.listPage(m_filter, order, offset, limit);
    }

private:
    InvoiceQuery m_query;
    InvoiceFilter m_filter;
};
