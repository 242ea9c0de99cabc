#pragma once

#include "store/invoicequery.h"

#include <QString>
#include <optional>

// The status line under the invoice list: how many invoices are listed and their three sums, and
// the same for the rows the operator has selected.
namespace listsummary {

// An amount of whole cents with two decimals: 12345 → "123.45", -5 → "-0.05".
QString centsText(qint64 cents);

// An amount typed into a range field ("12", "-0.5", "1234.56") in whole cents; nullopt for an empty
// field or one that holds no amount yet ("-", ".") or more than two decimals.
std::optional<qint64> typedCents(const QString& text);

// Counts `row` into `sums`, each amount rounded to the cent as the database's sums round it; a
// voided invoice is counted as such and adds no amount.
void add(InvoiceListSums& sums, const InvoiceListRow& row);

// "共N张发票　不含税总额：… 总税额：… 总金额：…", the voided ones said after the count.
QString text(const InvoiceListSums& sums);

// "选中合计：N张　不含税总额：… 总税额：… 总金额：…", the same way.
QString selectionText(const InvoiceListSums& sums);

} // namespace listsummary
