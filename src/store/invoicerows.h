#pragma once

#include "store/records.h"

#include <QString>
#include <QVariantList>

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
// The same from the column `first` on, where one row carries a header and what belongs to it.
InvoiceHeader headerAt(const sql::Query& q, int first);
InvoiceLine lineAt(const sql::Query& q, int first);
// How many columns kLineColumns names.
inline constexpr int kLineColumnCount = 12;

// Which invoice header a read takes: the rest of a SELECT … FROM 主信息 after the table's name, and
// the values it binds.
struct HeaderChoice {
    QString tail;
    QVariantList values;
};
HeaderChoice latest();                          // the greatest 发票号
HeaderChoice numbered(const QString& number);   // the first entered with this number
HeaderChoice lastEntered();                     // the greatest ID
HeaderChoice previous(qint64 id);               // entered just before the invoice with this ID
HeaderChoice next(qint64 id);                   // entered just after it

} // namespace invoicerows
