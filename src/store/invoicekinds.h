#pragma once

#include <QString>
#include <QStringList>

// The kinds an invoice and its lines are told apart by, as they are stored: an invoice's 票种, and a
// line's 税率类型 — a rate (税率) kept apart from a levy rate (征收率), and an exempt line (免税) from
// one taxed at zero (零税率), which the line's 税率 alone cannot tell apart.
namespace invoicekinds {

QString special();  // 专用发票, what older invoices are taken for
QString ordinary(); // 普通发票
QStringList invoiceKinds();
// The 票种 a typed kind names: 专票, 专用发票 → 专用发票; 普票, 普通发票 → 普通发票; else empty.
QString kindNamed(const QString& typed);
// A statement piece, true when the invoice whose 票种 column is `column` is of the kind bound to its
// one placeholder; an invoice whose 票种 is blank (a hand repair) is taken for 专用发票, as everywhere.
QString isOfBoundKind(const QString& column);

QString rate();     // 税率
QString levyRate(); // 征收率
QString exempt();   // 免税
QString zeroRate(); // 零税率
QStringList rateKinds();

// The 税率类型 of a line that has none (written before lines had one): above zero a rate, else zero
// rated. `rate` is the line's 税率 as stored, a fraction.
QString derivedRateKind(const QString& rate);

} // namespace invoicekinds
