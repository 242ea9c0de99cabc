// A red-letter invoice (红字) made from the invoice shown.
#include "workbench/invoicedocument.h"

#include "base/storedreading.h"
#include "workbench/creditremainder.h"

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

// Turns `red`, a copy of the original `original`, into its red-letter lines and totals: what the
// red-letter invoices issued before (voided ones aside) left of each line, negative; a second
// partial red-letter invoice is so possible. An invoice stored without lines (from an older import)
// is credited by its totals.
Status creditWhatIsLeft(const RedLetterStore& links, const QString& original, InvoiceRows& red) {
    InvoiceHeader& h = red.header;
    if (red.lines.isEmpty()) {
        for (QString* amount : {&h.totalNet, &h.totalTax, &h.total})
            *amount = negated(*amount);
        return Status::success();
    }
    const Result<QVector<InvoiceLine>> credited = links.creditedLines(original);
    if (!credited)
        return credited.status();
    const Result<QVector<InvoiceLine>> left = creditremainder::remaining(red.lines, *credited);
    if (!left)
        return left.status();
    if (left->isEmpty())
        return Status::failure(ErrorKind::Refused,
                               QStringLiteral("发票号%1已全额开具红字发票，没有可冲减的金额。").arg(original));
    red.lines = *left;
    qint64 netCents = 0, taxCents = 0;
    for (InvoiceLine& line : red.lines) {
        netCents += hemlun::centsOfText(line.amount).value_or(0);
        taxCents += hemlun::centsOfText(line.tax).value_or(0);
        for (QString* amount : {&line.quantity, &line.amount, &line.tax, &line.totalWithTax})
            *amount = negated(*amount);
    }
    // The totals are the lines' sums, as every write of lines makes them.
    h.totalNet = hemlun::centsText(-netCents);
    h.totalTax = hemlun::centsText(-taxCents);
    h.total = hemlun::centsText(-(netCents + taxCents));
    return Status::success();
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
    RedLetterStore links(m_db);
    if (Status s = creditWhatIsLeft(links, m_stored.number, red); !s)
        return s;
    const QString& number = red.header.number;
    if (Status s = links.issue(RedLetterLink{number, m_stored.areaCode, m_stored.number, notice}, red); !s)
        return s;
    reportRead(showNumber(number).status());
    return number;
}
