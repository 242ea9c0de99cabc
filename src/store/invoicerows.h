#pragma once

#include "store/records.h"

#include <QString>

namespace sql {
class Query;
}

// How invoice headers and lines are read from a result row: the column lists a SELECT names and the
// record built from a row selected with them.
namespace invoicerows {

// ID and the columns of 主信息 in the order headerFrom reads them, the row version last.
extern const QString kHeaderColumns;
// How many columns kHeaderColumns names; a SELECT may add its own after them.
inline constexpr int kHeaderColumnCount = 19;
// ID and the columns of 开出商品明细 in the order lineFrom reads them.
extern const QString kLineColumns;

InvoiceHeader headerFrom(const sql::Query& q);
InvoiceLine lineFrom(const sql::Query& q);

} // namespace invoicerows
