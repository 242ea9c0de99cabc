#pragma once

#include "store/invoicequery.h"

#include <QString>

// The status line under the invoice list: how many invoices are listed and their three sums.
namespace listsummary {

// An amount of whole cents with two decimals: 12345 → "123.45", -5 → "-0.05".
QString centsText(qint64 cents);

// "共N张发票　不含税总额：… 总税额：… 总金额：…".
QString text(const InvoiceListSums& sums);

} // namespace listsummary
