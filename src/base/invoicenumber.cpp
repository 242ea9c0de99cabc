/*
 * Checks invoice numbers and words their problems. invoiceNumberProblem trims the text, then tests
 * for emptiness, then digits, then length, and invoiceNumberProblemText turns the result into the
 * operator's message.
 */
#include "base/invoicenumber.h"

namespace hemlun {

InvoiceNumberProblem invoiceNumberProblem(QStringView text) {
    const QStringView number = text.trimmed();
    if (number.isEmpty())
        return InvoiceNumberProblem::Empty;
    // Digits are tested before length, so a 25-character text with a letter gives NotDigits rather
    // than TooLong; full-width digits fall outside '0'–'9'.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return InvoiceNumberProblem::NotDigits;
    }
    return number.size() > kMaxInvoiceNumberLength ? InvoiceNumberProblem::TooLong
                                                   : InvoiceNumberProblem::None;
}

QString invoiceNumberProblemText(InvoiceNumberProblem problem) {
    switch (problem) {
    case InvoiceNumberProblem::None:
        return QString();
    case InvoiceNumberProblem::Empty:
        return QStringLiteral("发票号不能为空");
    case InvoiceNumberProblem::NotDigits:
        return QStringLiteral("发票号只能由数字0-9组成");
    case InvoiceNumberProblem::TooLong:
        return QStringLiteral("发票号最多%1位").arg(kMaxInvoiceNumberLength);
    }
    // Reached only for a value outside the enum's four cases.
    return QString();
}

} // namespace hemlun
