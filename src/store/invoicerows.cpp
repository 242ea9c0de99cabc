#include "store/invoicerows.h"

#include "store/sqlquery.h"
#include "store/tables.h"

namespace invoicerows {

const QString kHeaderColumns = tables::invoiceHeaders().list();
const QString kLineColumns = tables::invoiceLines().list();

InvoiceHeader headerFrom(const sql::Query& q) {
    return headerAt(q, 0);
}

InvoiceLine lineFrom(const sql::Query& q) {
    return lineAt(q, 0);
}

InvoiceHeader headerAt(const sql::Query& q, int first) {
    auto at = [&](int column) { return sql::text(q.value(first + column)); };
    InvoiceHeader h;
    h.id = q.value(first).toLongLong();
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
    h.rowVersion = q.value(first + 18).toLongLong();
    return h;
}

InvoiceLine lineAt(const sql::Query& q, int first) {
    auto at = [&](int column) { return sql::text(q.value(first + column)); };
    InvoiceLine l;
    l.id = q.value(first).toLongLong();
    l.invoiceNumber = at(1);
    l.goodsName = at(2);
    l.specModel = at(3);
    l.unit = at(4);
    l.quantity = at(5);
    l.unitPrice = at(6);
    l.unitPriceWithTax = at(7);
    l.amount = at(8);
    l.taxRate = at(9);
    l.tax = at(10);
    l.totalWithTax = at(11);
    return l;
}

HeaderChoice latest() {
    return {QStringLiteral("ORDER BY 发票号 DESC LIMIT 1"), {}};
}

HeaderChoice numbered(const QString& number) {
    return {QStringLiteral("WHERE 发票号 = ? ORDER BY ID LIMIT 1"), {number}};
}

HeaderChoice lastEntered() {
    return {QStringLiteral("ORDER BY ID DESC LIMIT 1"), {}};
}

HeaderChoice previous(qint64 id) {
    return {QStringLiteral("WHERE ID < ? ORDER BY ID DESC LIMIT 1"), {id}};
}

HeaderChoice next(qint64 id) {
    return {QStringLiteral("WHERE ID > ? ORDER BY ID LIMIT 1"), {id}};
}

} // namespace invoicerows
