#include "workbench/printdata.h"

printing::InvoicePrintData printDataFromScreen(const ShownInvoice& shown) {
    printing::InvoicePrintData d;
    d.invoiceNumber = shown.number;
    d.areaCode = shown.areaCode;
    d.checkCode = shown.checkCode;
    d.invoiceDate = shown.date;
    d.buyerName = shown.buyer.name;
    d.buyerTaxId = shown.buyer.taxId;
    d.buyerAddressPhone = shown.buyer.addressPhone;
    d.buyerBank = shown.buyer.bank;
    d.cipher = shown.cipher;
    d.totalNet = shown.totalNet;
    d.totalTax = shown.totalTax;
    d.total = shown.total;
    d.totalInWords = shown.totalInCapitals;
    d.sellerName = shown.seller.name;
    d.sellerTaxId = shown.seller.taxId;
    d.sellerAddressPhone = shown.seller.addressPhone;
    d.sellerBank = shown.seller.bank;
    d.remarks = shown.remarks;
    d.payee = shown.payee;
    d.reviewer = shown.reviewer;
    d.drawer = shown.drawer;
    d.version = shown.storedVersion.isEmpty() ? shown.selectedVersion : shown.storedVersion;
    d.fontOld = !shown.newNumberFont;
    d.printBackground = shown.printBackground;
    for (const InvoiceLine& l : shown.lines)
        d.lines.append({l.goodsName, l.specModel, l.unit, l.quantity, l.unitPrice, l.amount, l.taxRate, l.tax,
                        l.unitPriceWithTax});
    return d;
}
