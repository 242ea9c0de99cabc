#include "printing/storedinvoice.h"

#include "base/datetext.h"
#include "codes/amountincapitals.h"
#include "pricing/numberrules.h"
#include "printing/templatefolders.h"
#include "store/invoicestore.h"
#include "store/printsettingsstore.h"

namespace printing {
namespace {

InvoicePrintLine printLine(const InvoiceLine& l) {
    // The line list shows every text trimmed, and so it prints.
    return {l.goodsName.trimmed(), l.specModel.trimmed(), l.unit.trimmed(),
            l.quantity.trimmed(),  l.unitPrice.trimmed(), l.amount.trimmed(),
            l.taxRate.trimmed(),   l.tax.trimmed(),       l.unitPriceWithTax.trimmed()};
}

} // namespace

QString shownTotal(const QString& stored) {
    return hemlun::fixedDecimals(stored, 2);
}

InvoicePrintData invoicePrintData(const StoredInvoice& invoice, const PrintChoices& choices) {
    const InvoiceHeader& h = invoice.header;
    InvoicePrintData d;
    d.invoiceNumber = h.number;
    d.areaCode = h.areaCode;
    d.checkCode = h.checkCode;
    d.invoiceDate = hemlun::parseInvoiceDate(h.date);
    if (const std::optional<Party>& b = invoice.buyer) {
        d.buyerName = b->name;
        d.buyerTaxId = b->taxId;
        d.buyerAddressPhone = b->addressPhone;
        d.buyerBank = b->bank;
    }
    d.cipher = invoice.cipher.lines;
    d.totalNet = shownTotal(h.totalNet);
    d.totalTax = shownTotal(h.totalTax);
    d.total = shownTotal(h.total);
    d.totalInWords = hemlun::amountInCapitals(h.total.isEmpty() ? QVariant() : QVariant(h.total)).text;
    if (const std::optional<Party>& s = invoice.seller) {
        d.sellerName = s->name;
        d.sellerTaxId = s->taxId;
        d.sellerAddressPhone = s->addressPhone;
        d.sellerBank = s->bank;
    }
    d.remarks = h.remarks;
    d.payee = h.payee;
    d.reviewer = h.reviewer;
    d.drawer = h.drawer;
    d.version = hemlun::cipherVersionOf(h.version);
    d.fontOld = choices.fontOld;
    d.printBackground = choices.printBackground;
    d.lines.reserve(invoice.lines.size());
    for (const InvoiceLine& l : invoice.lines)
        d.lines.append(printLine(l));
    return d;
}

Result<std::optional<InvoicePrintData>> storedInvoice(const Database& db, const QString& number) {
    Result<std::optional<StoredInvoice>> invoice = invoiceread::byNumber(db, number);
    if (!invoice)
        return invoice.status();
    if (!invoice->has_value())
        return std::optional<InvoicePrintData>();
    return std::optional<InvoicePrintData>(invoicePrintData(**invoice));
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
