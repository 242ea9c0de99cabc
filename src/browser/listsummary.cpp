#include "browser/listsummary.h"

#include "base/numbertext.h"

#include <QRegularExpression>
#include <cmath>

namespace listsummary {

QString centsText(qint64 cents) {
    // Whole numbers all the way: a sum of a hundred thousand twelve-digit amounts keeps its cents.
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + fraction;
}

std::optional<qint64> typedCents(const QString& text) {
    // Read digit by digit, never through a double: 0.29 is 29 cents, not 28.999….
    static const QRegularExpression amount(QStringLiteral("^(-?)(\\d{0,15})(?:\\.(\\d{0,2}))?$"));
    const QRegularExpressionMatch m = amount.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    const qint64 cents = whole * 100 + m.captured(3).leftJustified(2, QLatin1Char('0')).toLongLong();
    return m.captured(1).isEmpty() ? cents : -cents;
}

namespace {
// round() in SQLite and std::llround both round halves away from zero, on the same double.
qint64 cents(const QString& amount) {
    return std::llround(hemlun::toNumber(amount) * 100);
}
} // namespace

void add(InvoiceListSums& sums, const InvoiceHeader& h) {
    ++sums.count;
    sums.netCents += cents(h.totalNet);
    sums.taxCents += cents(h.totalTax);
    sums.totalCents += cents(h.total);
}

QString text(const InvoiceListSums& sums) {
    return QStringLiteral("共%1张发票　　不含税总额：%2　　总税额：%3　　总金额：%4")
        .arg(sums.count)
        .arg(centsText(sums.netCents), centsText(sums.taxCents), centsText(sums.totalCents));
}

QString selectionText(const InvoiceListSums& sums) {
    return QStringLiteral("选中合计：%1张　不含税总额：%2　总税额：%3　总金额：%4")
        .arg(sums.count)
        .arg(centsText(sums.netCents), centsText(sums.taxCents), centsText(sums.totalCents));
}

} // namespace listsummary
