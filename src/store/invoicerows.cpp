#include "store/invoicerows.h"

#include "store/sqlquery.h"
#include "store/tables.h"

namespace invoicerows {

const QString kHeaderColumns = tables::invoiceHeaders().list();
const QString kLineColumns = tables::invoiceLines().list();

InvoiceHeader headerFrom(const sql::Query& q) {
    auto at = [&](int column) { return sql::text(q.value(column)); };
    InvoiceHeader h;
    h.id = q.value(0).toLongLong();
    h.number = at(1);
    h.checkCode = at(2);
    h.date = at(3);
    h.areaCode = at(4);
    h.totalNet = at(5);
    h.totalTax = at(6);
    h.total = at(7);
    h.sellerId = at(8);
    h.buyerId = at(9);
    h.version = at(10);
    h.payee = at(11);
    h.reviewer = at(12);
    h.drawer = at(13);
    for (int i = 0; i < 4; ++i)
        h.remarks[i] = at(14 + i);
    h.rowVersion = q.value(18).toLongLong();
    return h;
}

InvoiceLine lineFrom(const sql::Query& q) {
    InvoiceLine l;
    l.id = q.value(0).toLongLong();
    l.invoiceNumber = sql::text(q.value(1));
    l.goodsName = sql::text(q.value(2));
    l.specModel = sql::text(q.value(3));
    l.unit = sql::text(q.value(4));
    l.quantity = sql::text(q.value(5));
    l.unitPrice = sql::text(q.value(6));
    l.unitPriceWithTax = sql::text(q.value(7));
    l.amount = sql::text(q.value(8));
    l.taxRate = sql::text(q.value(9));
    l.tax = sql::text(q.value(10));
    l.totalWithTax = sql::text(q.value(11));
    return l;
}

} // namespace invoicerows
