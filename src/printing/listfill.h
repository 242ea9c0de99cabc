#pragma once

#include "printing/invoiceprintdata.h"
#include "report/report.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Puts an invoice's header and its stored lines into the sales list template.
namespace printing {

// "<seller>        普通发票销货清单" (eight spaces).
QString salesListTitle(const QString& sellerName);

// The rows as the list prints them: a running number in 序号, the tax rate as a percentage, 金额 and
// 税额 with two decimals; the other fields as stored.
QVector<report::DetailRow> salesListRows(const QVector<report::DetailRow>& storedLines);

// A goods line keyed by column name, as the store holds it (商品名称 … 税额): for lines that come
// from elsewhere than the store, such as samples.
report::DetailRow storedLineOf(const InvoicePrintLine& line);

// Fills the header items and the detail rows; returns the items the template lacks.
QStringList fillSalesList(report::Report& report, const InvoicePrintData& data,
                          const QVector<report::DetailRow>& storedLines);

} // namespace printing
