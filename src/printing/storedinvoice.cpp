#include "printing/storedinvoice.h"

#include "codes/amountincapitals.h"
#include "pricing/numberrules.h"
#include "store/invoicestore.h"
#include "store/optionstring.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"

namespace printing {
namespace {

QString twoDecimals(const QString& stored) {
    return hemlun::isNumeric(stored) ? hemlun::fixedDecimals(stored, 2) : stored;
}

std::optional<Party> partyByKey(const Database& db, PartyStore::Kind kind, const QString& key) {
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    Result<std::optional<Party>> party = PartyStore(db, kind).byId(id);
    return party ? *party : std::nullopt;
}

} // namespace

Result<std::optional<InvoicePrintData>> storedInvoice(const Database& db, const QString& number) {
    InvoiceStore invoices(db);
    Result<std::optional<InvoiceHeader>> header = invoices.byNumber(number);
    if (!header)
        return header.status();
    if (!header->has_value())
        return std::optional<InvoicePrintData>();
    const InvoiceHeader& h = **header;

    InvoicePrintData d;
    d.invoiceNumber = h.number;
    d.areaCode = h.areaCode;
    d.checkCode = h.checkCode;
    d.invoiceDate = QDate::fromString(h.date, Qt::ISODate);
    d.totalNet = twoDecimals(h.totalNet);
    d.totalTax = twoDecimals(h.totalTax);
    d.total = twoDecimals(h.total);
    const hemlun::CapitalsResult capitals = hemlun::AmountInCapitals(h.total);
    d.totalInWords = capitals.ok() ? capitals.text : QString();
    d.remarks = h.remarks;
    d.payee = h.payee;
    d.reviewer = h.reviewer;
    d.drawer = h.drawer;
    d.version = h.version;

    if (const auto buyer = partyByKey(db, PartyStore::Kind::Buyer, h.buyerId)) {
        d.buyerName = buyer->name;
        d.buyerTaxId = buyer->taxId;
        d.buyerAddressPhone = buyer->addressPhone;
        d.buyerBank = buyer->bank;
    }
    if (const auto seller = partyByKey(db, PartyStore::Kind::Seller, h.sellerId)) {
        d.sellerName = seller->name;
        d.sellerTaxId = seller->taxId;
        d.sellerAddressPhone = seller->addressPhone;
        d.sellerBank = seller->bank;
    }

    Result<std::optional<CipherArea>> cipher = invoices.cipher(h.number);
    if (!cipher)
        return cipher.status();
    if (cipher->has_value())
        d.cipher = (*cipher)->lines;

    Result<QVector<InvoiceLine>> lines = invoices.lines(h.number);
    if (!lines)
        return lines.status();
    for (const InvoiceLine& l : *lines)
        d.lines.append({l.goodsName, l.specModel, l.unit, l.quantity, l.unitPrice, l.amount, l.taxRate, l.tax,
                        l.unitPriceWithTax});
    return std::optional<InvoicePrintData>(d);
}

Result<QVector<report::DetailRow>> storedLineRows(const Database& db, const QString& number) {
    Result<QVector<InvoiceLine>> lines = InvoiceStore(db).lines(number);
    if (!lines)
        return lines.status();
    QVector<report::DetailRow> rows;
    rows.reserve(lines->size());
    for (const InvoiceLine& l : *lines) {
        rows.append({{QStringLiteral("ID"), QString::number(l.id)},
                     {QStringLiteral("发票号"), l.invoiceNumber},
                     {QStringLiteral("商品名称"), l.goodsName},
                     {QStringLiteral("规格型号"), l.specModel},
                     {QStringLiteral("单位"), l.unit},
                     {QStringLiteral("数量"), l.quantity},
                     {QStringLiteral("单价"), l.unitPrice},
                     {QStringLiteral("含税单价"), l.unitPriceWithTax},
                     {QStringLiteral("金额"), l.amount},
                     {QStringLiteral("税率"), l.taxRate},
                     {QStringLiteral("税额"), l.tax},
                     {QStringLiteral("含税总额"), l.totalWithTax}});
    }
    return rows;
}

Result<PrintFlags> storedFlags(const Database& db) {
    Result<QString> value = PrintSettingsStore(db).optionString();
    if (!value)
        return value.status();
    return options::parse(*value);
}

} // namespace printing
