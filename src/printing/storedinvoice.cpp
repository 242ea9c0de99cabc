/*
 * Builds the print data of an invoice and reads from the store what the print jobs need.
 * invoicePrintData copies the header, parties, cipher lines and trimmed goods lines into an
 * InvoicePrintData, and works out the totals in cents through totalCents; when those totals cannot
 * be read or are too large for capitals, it sets a refusal text instead. storedInvoice reads an
 * invoice by number, passes it through invoicePrintData with default choices and marks it when a
 * void mark exists. The other functions read line rows, option flags and the chosen template
 * folder, and each hands a failed store status straight back.
 */
#include "printing/storedinvoice.h"

#include "base/datetext.h"
#include "base/storedreading.h"
#include "codes/amountincapitals.h"
#include "pricing/numberrules.h"
#include "printing/templatefolders.h"
#include "store/invoicestore.h"
#include "store/printsettingsstore.h"
#include "store/voidstore.h"
#include "store/recordfields.h"

namespace printing {
namespace {

InvoicePrintLine printLine(const InvoiceLine& l) {
    // The line list shows every text trimmed, and so it prints.
    return {l.goodsName.trimmed(), l.specModel.trimmed(), l.unit.trimmed(),
            l.quantity.trimmed(),  l.unitPrice.trimmed(), l.amount.trimmed(),
            l.taxRate.trimmed(),   l.tax.trimmed(),       l.unitPriceWithTax.trimmed()};
}

// The invoice's totals in cents: the sums of its lines' 金额 and 税额 each read to the cent (the
// header's when it has no line), 价税合计 their sum. False when an amount is no number.
bool totalCents(const StoredInvoice& invoice, qint64* net, qint64* tax) {
    // Adds the text's cents to the sum, counting an unreadable text as 0, and tells whether it
    // could be read.
    const auto add = [](const QString& text, qint64* sum) {
        const std::optional<qint64> cents = hemlun::readCents(QVariant(text));
        *sum += cents.value_or(0);
        return cents.has_value();
    };
    *net = *tax = 0;
    // With no lines the header's totals are used; when 金额 cannot be read, 税额 is not read at all
    // and the result is false.
    if (invoice.lines.isEmpty())
        return add(invoice.header.totalNet, net) && add(invoice.header.totalTax, tax);
    bool readable = true;
    for (const InvoiceLine& l : invoice.lines)
        readable = add(l.amount, net) && add(l.tax, tax) && readable;
    return readable;
}

} // namespace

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
    qint64 net = 0, tax = 0;
    // On a refusal the four total fields stay empty, while every other field is still filled, so
    // the data is complete apart from the totals.
    if (!totalCents(invoice, &net, &tax)) {
        d.refusal = QStringLiteral("发票“%1”的金额或税额不是数字，无法打印。").arg(h.number);
    } else if (!hemlun::capitalsCanSay(net + tax)) {
        d.refusal = hemlun::tooLargeForCapitals(h.number) + QStringLiteral("无法打印。");
    } else {
        d.totalNet = hemlun::centsText(net);
        d.totalTax = hemlun::centsText(tax);
        d.total = hemlun::centsText(net + tax);
        d.totalInWords = hemlun::amountInCapitals(QVariant(d.total)).text;
    }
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

// Three outcomes: a failed read status, an empty optional for an unknown number, or the data.
Result<std::optional<InvoicePrintData>> storedInvoice(const Database& db, const QString& number) {
    Result<std::optional<StoredInvoice>> invoice = invoiceread::byNumber(db, number);
    if (!invoice)
        return invoice.status();
    // An unknown number is no failure: the caller gets an empty optional.
    if (!invoice->has_value())
        return std::optional<InvoicePrintData>();
    InvoicePrintData data = invoicePrintData(**invoice);
    // A voided invoice prints only as the copy for the file, marked 作废.
    const Result<std::optional<VoidMark>> voided = VoidStore(db).markOf(number);
    // A failed read of the void mark fails the whole call, so an invoice never prints unmarked
    // just because its mark could not be read.
    if (!voided)
        return voided.status();
    data.voidedCopy = voided->has_value();
    return std::optional<InvoicePrintData>(std::move(data));
}

Result<QVector<report::DetailRow>> storedLineRows(const Database& db, const QString& number) {
    Result<QVector<InvoiceLine>> lines = InvoiceStore(db).lines(number);
    if (!lines)
        return lines.status();
    QVector<report::DetailRow> rows;
    rows.reserve(lines->size());
    for (const InvoiceLine& l : *lines) {
        // Keyed by the line's columns, as the list template's fields name them.
        report::DetailRow row;
        // The row's keys and texts come from records::invoiceLine(), so the list rows use the same
        // column names as the store.
        for (const auto& [column, text] : records::invoiceLine().texts(l))
            row.insert(column, text);
        rows.append(row);
    }
    return rows;
}

Result<PrintFlags> storedFlags(const Database& db) {
    Result<QString> value = PrintSettingsStore(db).optionString();
    if (!value)
        return value.status();
    return parseOptionString(*value);
}

Result<QString> storedTemplateFolderName(const Database& db) {
    return PrintSettingsStore(db).selectedFolder();
}

Result<QString> storedTemplateFolder(const Database& db, const QString& dataFolder) {
    Result<QString> chosen = storedTemplateFolderName(db);
    if (!chosen)
        return chosen.status();
    // An empty chosen name reaches folderPath as it is.
    return templatefolders::folderPath(dataFolder, *chosen);
}

} // namespace printing
