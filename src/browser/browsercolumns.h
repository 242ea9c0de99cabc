#pragma once

#include "store/invoicequery.h"
#include "store/records.h"

#include <QStringList>
#include <Qt>

// What the two lists of the issued invoice browser show: the invoices (ListView1, one column per
// listed column of 主信息) and the goods lines of one invoice (ListView2).
namespace browsercolumns {

// The headers of ListView1, in InvoiceColumn order: the 17 columns of 主信息, then 销货单位名称,
// 购货单位名称, 状态 and 票种.
const QStringList& invoiceHeaders();
// The text of one column of a listed invoice, as stored.
QString invoiceText(const InvoiceListRow& row, InvoiceColumn column);

// 正常, 作废 or 红字, as the 状态 column and the status filter name them.
QString statusText(InvoiceStatus status);

// An amount as the lists show it: two decimals, thousands apart (1,234,567.80); a text that reads
// as no amount as it stands.
QString shownAmount(const QString& stored);
// Amounts and quantities stand right-aligned, so their digits line up; everything else left.
Qt::Alignment invoiceAlignment(InvoiceColumn column);

// The 11 headers of ListView2 and the texts of one line, in that order.
const QStringList& lineHeaders();
QStringList lineTexts(const InvoiceLine& l);
Qt::Alignment lineAlignment(int column);

} // namespace browsercolumns
