// A red-letter invoice (红字) made from the invoice shown.
#include "workbench/invoicedocument.h"

namespace {

// A stored number with its sign turned: a zero stays as it is, text no number can read too (the
// store refuses such a line's totals and says so).
QString negated(const QString& stored) {
    const QString text = stored.trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value == 0)
        return stored;
    return text.startsWith(QLatin1Char('-')) ? text.mid(1) : QLatin1Char('-') + text;
}

} // namespace

Result<QString> InvoiceDocument::issueRedLetter(const QString& noticeNumber, hemlun::RandomSource& random) {
    const QString notice = noticeNumber.trimmed();
    if (notice.isEmpty())
        return Status::failure(ErrorKind::Refused, QStringLiteral("请输入红字信息表编号。"));
    const Result<InvoiceRows> copy = copyForNextSheet(random);
    if (!copy)
        return copy.status();
    InvoiceRows red = *copy;
    InvoiceHeader& h = red.header;
    for (QString* amount : {&h.totalNet, &h.totalTax, &h.total})
        *amount = negated(*amount);
    for (InvoiceLine& line : red.lines) {
        for (QString* amount : {&line.quantity, &line.amount, &line.tax, &line.totalWithTax})
            *amount = negated(*amount);
    }
    const RedLetterLink link{h.number, m_stored.areaCode, m_stored.number, notice};
    if (Status s = RedLetterStore(m_db).issue(link, red); !s)
        return s;
    reportRead(showNumber(h.number).status());
    return h.number;
}
