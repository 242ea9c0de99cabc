#pragma once

#include <QString>
#include <QStringView>

// What an invoice number may be, wherever one enters the database (the form, an import): ASCII
// digits only, at most kMaxInvoiceNumberLength of them, blanks around dropped. The paper invoice's
// number has eight digits and the all-electronic invoice's twenty; anything else (a letter, an
// invisible character, a full-width digit, a line break) would keep the invoice from being found by
// the number the operator types.
namespace hemlun {

constexpr int kMaxInvoiceNumberLength = 20;

enum class InvoiceNumberProblem { None, Empty, NotDigits, TooLong };

// The problem of `text` once the blanks around it are dropped.
InvoiceNumberProblem invoiceNumberProblem(QStringView text);

// What the operator is told of a problem, e.g. "发票号只能由数字0-9组成"; empty for None.
QString invoiceNumberProblemText(InvoiceNumberProblem problem);

} // namespace hemlun
