#include "printing/storedinvoice.h"

#include "codes/amountincapitals.h"
#include "pricing/numberrules.h"
#include "printing/templatefolders.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"

namespace printing {
namespace {

QString twoDecimals(const QString& stored) {
    return hemlun::isNumeric(stored) ? hemlun::fixedDecimals(stored, 2) : stored;
}

// The party the invoice's key names; nullopt when the key names none (empty, not a number, or a
// party deleted since), which prints blank as the main window shows it. A database error is an error.
Result<std::optional<Party>> partyByKey(const Database& db, PartyStore::Kind kind, const QString& key) {
    bool ok = false;
    const qint64 id = key.trimmed().toLongLong(&ok);
    if (!ok)
        return std::optional<Party>();
    return PartyStore(db, kind).byId(id);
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
    d.version = hemlun::cipherVersionOf(h.version);

    Result<std::optional<Party>> buyer = partyByKey(db, PartyStore::Kind::Buyer, h.buyerId);
    if (!buyer)
        return buyer.status();
    if (const std::optional<Party>& b = *buyer) {
        d.buyerName = b->name;
        d.buyerTaxId = b->taxId;
        d.buyerAddressPhone = b->addressPhone;
        d.buyerBank = b->bank;
    }
    Result<std::optional<Party>> seller = partyByKey(db, PartyStore::Kind::Seller, h.sellerId);
    if (!seller)
        return seller.status();
    if (const std::optional<Party>& x = *seller) {
        d.sellerName = x->name;
        d.sellerTaxId = x->taxId;
        d.sellerAddressPhone = x->addressPhone;
        d.sellerBank = x->bank;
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
    return parseOptionString(*value);
}

Result<QString> storedTemplateFolder(const Database& db, const QString& dataFolder) {
    Result<QString> chosen = PrintSettingsStore(db).selectedFolder();
    if (!chosen)
        return chosen.status();
    return templatefolders::folderPath(dataFolder, *chosen);
}

} // namespace printing
