#pragma once

#include <QString>

// What an invoice is as a tax record: normal, voided (a mark in 作废发票: kept with its lines but
// counted in no sum) or red-letter (a link in 红字发票 to the invoice it corrects: counted, its
// amounts negative). 作废 outranks 红字: a voided red-letter invoice is voided.
enum class InvoiceStatus { Normal, Voided, RedLetter };

// The statement pieces that tell an invoice's status, for every list, sum and view that must leave
// voided invoices out the same way. `number` is the invoice's 发票号 column as the statement names it
// ("h.发票号", "主信息.发票号"); each piece probes the unique index of the marks or the links by that
// number, so a filtered list still pages through its own index without reading every row.
namespace invoicestatus {

// True when the invoice is voided.
QString voided(const QString& number);
// True when it is not: the condition every sum is taken under.
QString notVoided(const QString& number);
// True when the invoice is a red-letter one (voided or not).
QString redLetter(const QString& number);
// The invoice's InvoiceStatus as an integer.
QString code(const QString& number);
// True when the invoice has `status`.
QString is(InvoiceStatus status, const QString& number);
// The status an integer read from code() stands for; an unknown one reads as normal.
InvoiceStatus fromCode(qint64 code);

} // namespace invoicestatus
