/*
 * Each HeaderChoice tail ends in LIMIT 1 and orders by 发票号 as text or by ID, the order of entry;
 * only numbered, previous and next bind a value.
 */
#include "store/invoicerows.h"

namespace invoicerows {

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
