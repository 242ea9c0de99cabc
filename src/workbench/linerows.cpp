#include "workbench/linerows.h"

#include <QTreeWidgetItem>

QStringList lineRowTexts(const InvoiceLine& line) {
    QStringList texts = {QString::number(line.id),
                         line.invoiceNumber,
                         line.goodsName,
                         line.specModel,
                         line.unit,
                         line.quantity,
                         line.unitPriceWithTax,
                         line.unitPrice,
                         line.amount,
                         line.taxRate,
                         line.tax};
    for (QString& text : texts)
        text = text.trimmed();
    return texts;
}

InvoiceLine lineFromRow(const QTreeWidgetItem& row) {
    InvoiceLine line;
    line.id = row.text(0).toLongLong();
    line.invoiceNumber = row.text(1);
    line.goodsName = row.text(2);
    line.specModel = row.text(3);
    line.unit = row.text(4);
    line.quantity = row.text(5);
    line.unitPriceWithTax = row.text(6);
    line.unitPrice = row.text(7);
    line.amount = row.text(8);
    line.taxRate = row.text(9);
    line.tax = row.text(10);
    return line;
}
