/*
 * Flattens print data into a list of strings so that two of them can be compared with QCOMPARE.
 * Scalar fields come first in a fixed order, then the cipher and remark pairs, then one entry per
 * invoice line.
 */
#pragma once

#include "printing/invoiceprintdata.h"

#include <QStringList>

// Every value of the print data, named, so that a difference shows which value it is.
inline QStringList valuesOf(const printing::InvoicePrintData& d) {
    // Every entry becomes text: the date is written in ISO form and the numeric fields as
    // decimals. Two lists match only when both are built by this function in this order.
    QStringList v{d.invoiceNumber,
                  d.areaCode,
                  d.checkCode,
                  d.invoiceDate.toString(Qt::ISODate),
                  d.buyerName,
                  d.buyerTaxId,
                  d.buyerAddressPhone,
                  d.buyerBank,
                  d.totalNet,
                  d.totalTax,
                  d.total,
                  d.totalInWords,
                  d.sellerName,
                  d.sellerTaxId,
                  d.sellerAddressPhone,
                  d.sellerBank,
                  d.payee,
                  d.reviewer,
                  d.drawer,
                  QString::number(int(d.version)),
                  QString::number(d.fontOld),
                  QString::number(d.printBackground)};
    // Cipher and remark entries alternate (cipher[0], remarks[0], cipher[1], …), with four of
    // each.
    for (int i = 0; i < 4; ++i)
        v << d.cipher[i] << d.remarks[i];
    // Each line's nine fields are joined by '|' into one entry, so a differing line shows as a
    // single entry.
    for (const printing::InvoicePrintLine& l : d.lines)
        v << QStringList{l.goodsName, l.specModel, l.unit, l.quantity,        l.unitPrice,
                         l.amount,    l.taxRate,   l.tax,  l.unitPriceWithTax}
                 .join(QLatin1Char('|'));
    return v;
}
