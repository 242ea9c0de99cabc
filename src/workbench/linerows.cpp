/*
 * Turns a goods line into the texts of its list row. lineAsListed copies each field trimmed, and
 * lineRowTexts puts the key first, then the ten trimmed texts in the list's column order.
 */
#include "workbench/linerows.h"

QStringList lineRowTexts(const InvoiceLine& line) {
    const InvoiceLine listed = lineAsListed(line);
    return {QString::number(listed.id),
            listed.invoiceNumber,
            listed.goodsName,
            listed.specModel,
            listed.unit,
            listed.quantity,
            listed.unitPriceWithTax,
            listed.unitPrice,
            listed.amount,
            listed.taxRate,
            listed.tax};
}

InvoiceLine lineAsListed(const InvoiceLine& line) {
    // Starts from a default line, so any field not copied below, such as the total with tax, keeps
    // its default value.
    InvoiceLine listed;
    listed.id = line.id;
    listed.invoiceNumber = line.invoiceNumber.trimmed();
    listed.goodsName = line.goodsName.trimmed();
    listed.specModel = line.specModel.trimmed();
    listed.unit = line.unit.trimmed();
    listed.quantity = line.quantity.trimmed();
    listed.unitPriceWithTax = line.unitPriceWithTax.trimmed();
    listed.unitPrice = line.unitPrice.trimmed();
    listed.amount = line.amount.trimmed();
    listed.taxRate = line.taxRate.trimmed();
    listed.tax = line.tax.trimmed();
    return listed;
}
