#include "browser/listsummary.h"

namespace listsummary {

QString centsText(qint64 cents) {
    // Whole numbers all the way: a sum of a hundred thousand twelve-digit amounts keeps its cents.
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + fraction;
}

QString text(const InvoiceListSums& sums) {
    return QStringLiteral("共%1张发票　　不含税总额：%2　　总税额：%3　　总金额：%4")
        .arg(sums.count)
        .arg(centsText(sums.netCents), centsText(sums.taxCents), centsText(sums.totalCents));
}

} // namespace listsummary
