/*
 * Fills the sales list template: header items from the invoice data, then detail rows made from
 * the stored lines with a running number, a percent tax rate and two-decimal money.
 */
#include "printing/listfill.h"

#include "pricing/numberrules.h"
#include "printing/invoicefill.h"

namespace printing {

QString salesListTitle(const QString& sellerName) {
    return sellerName + QStringLiteral("        普通发票销货清单");
}

report::DetailRow storedLineOf(const InvoicePrintLine& l) {
    return {{QStringLiteral("商品名称"), l.goodsName}, {QStringLiteral("规格型号"), l.specModel},
            {QStringLiteral("单位"), l.unit},          {QStringLiteral("数量"), l.quantity},
            {QStringLiteral("单价"), l.unitPrice},     {QStringLiteral("金额"), l.amount},
            {QStringLiteral("税率"), l.taxRate},       {QStringLiteral("税额"), l.tax}};
}

QVector<report::DetailRow> salesListRows(const QVector<report::DetailRow>& storedLines) {
    QVector<report::DetailRow> rows;
    rows.reserve(storedLines.size());
    // 序号 counts from 1 in the order the lines are given.
    const QString number = QStringLiteral("序号");
    const QString rate = QStringLiteral("税率");
    // Amounts are kept as numbers, which drop trailing zeros (3205.10 reads back as 3205.1); a
    // money column shows them with two decimals like the totals above it.
    const QString moneyColumns[] = {QStringLiteral("金额"), QStringLiteral("税额")};
    // A first row stored with 税率 "0.17" and 金额 "3205.1" comes out with 序号 "1", 税率 "17%" and 金额
    // "3205.10".
    for (int i = 0; i < storedLines.size(); ++i) {
        report::DetailRow row = storedLines.at(i);
        row.insert(number, QString::number(i + 1));
        row.insert(rate, taxRatePercent(row.value(rate)));
        for (const QString& column : moneyColumns) {
            const QString value = row.value(column);
            // A money value that is not numeric is left as stored rather than formatted.
            if (hemlun::isNumeric(value))
                row.insert(column, hemlun::fixedDecimals(value, 2));
        }
        rows.append(row);
    }
    return rows;
}

QStringList fillSalesList(report::Report& r, const InvoicePrintData& data,
                          const QVector<report::DetailRow>& storedLines) {
    // Each header item is set even when its value is empty; items the template lacks end up in the
    // returned list.
    r.setText(QStringLiteral("表头"), salesListTitle(data.sellerName));
    r.setText(QStringLiteral("购货单位"), data.buyerName);
    r.setText(QStringLiteral("地区代码"), data.areaCode);
    r.setText(QStringLiteral("发票号码"), data.invoiceNumber);
    // The list prints the total without the currency sign the invoice adds.
    r.setText(QStringLiteral("总金额"), data.total);
    r.setText(QStringLiteral("总金额大写"), data.totalInWords);
    r.setText(QStringLiteral("开票人"), data.drawer);
    // The rows are formatted here, so callers pass the lines as stored.
    r.setDetailRows(salesListRows(storedLines));
    return r.missingItems() + r.wrongKindItems();
}

} // namespace printing
