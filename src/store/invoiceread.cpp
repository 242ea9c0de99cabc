#include "store/invoiceread.h"

#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/transaction.h"

namespace invoiceread {
namespace {

Result<std::optional<Party>> partyByKey(const Database& db, PartyStore::Kind kind, const QString& key) {
    const std::optional<qint64> id = partyId(key);
    if (!id)
        return std::optional<Party>();
    return PartyStore(db, kind).byId(*id);
}

} // namespace

std::optional<qint64> partyId(const QString& key) {
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok || QString::number(id) != key)
        return std::nullopt;
    return id;
}

Result<std::optional<StoredInvoice>> read(const Database& db, const FindHeader& find) {
    // Nothing is written: the transaction only holds one snapshot for every statement, and is
    // rolled back when it goes out of scope.
    Transaction snapshot(db.connection());
    if (!snapshot.started())
        return Status::failure(snapshot.error());
    const InvoiceStore invoices(db);
    Result<std::optional<InvoiceHeader>> header = find(invoices);
    if (!header)
        return header.status();
    if (!header->has_value())
        return std::optional<StoredInvoice>();

    StoredInvoice invoice;
    invoice.header = std::move(**header);
    const QString& number = invoice.header.number;
    Result<std::optional<CipherArea>> cipher = invoices.cipher(number);
    if (!cipher)
        return cipher.status();
    if (cipher->has_value())
        invoice.cipher = **cipher;
    Result<QVector<InvoiceLine>> lines = invoices.lines(number);
    if (!lines)
        return lines.status();
    invoice.lines = std::move(*lines);
    Result<std::optional<Party>> buyer = partyByKey(db, PartyStore::Kind::Buyer, invoice.header.buyerId);
    if (!buyer)
        return buyer.status();
    invoice.buyer = std::move(*buyer);
    Result<std::optional<Party>> seller = partyByKey(db, PartyStore::Kind::Seller, invoice.header.sellerId);
    if (!seller)
        return seller.status();
    invoice.seller = std::move(*seller);
    return std::optional<StoredInvoice>(std::move(invoice));
}

Result<std::optional<StoredInvoice>> byNumber(const Database& db, const QString& number) {
    return read(db, [&number](const InvoiceStore& invoices) { return invoices.byNumber(number); });
}

} // namespace invoiceread
