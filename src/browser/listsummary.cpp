/*
 * Turns amounts between cents and text for the status line under the invoice list. Typed range
 * fields are read digit by digit. Each listed row adds its three amounts to running sums unless it
 * is voided. The two text functions format the sums of a whole list or of a selection, with the
 * same note on voided invoices.
 */
#include "browser/listsummary.h"

#include "base/storedreading.h"

#include <QRegularExpression>

namespace listsummary {

QString centsText(qint64 cents) {
    return hemlun::centsText(cents);
}

std::optional<qint64> typedCents(const QString& text) {
    // Read digit by digit, never through a double: 0.29 is 29 cents, not 28.999….
    static const QRegularExpression amount(QStringLiteral("^(-?)(\\d{0,15})(?:\\.(\\d{0,2}))?$"));
    // For "-0.5", group 1 is "-", group 2 is "0" and group 3 is "5", padded to "50", so the result
    // is 50 cents negated to -50. "-" and "." leave groups 2 and 3 both empty and are rejected,
    // while "12." gives 1200.
    const QRegularExpressionMatch m = amount.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const qint64 whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    const qint64 cents = whole * 100 + m.captured(3).leftJustified(2, QLatin1Char('0')).toLongLong();
    return m.captured(1).isEmpty() ? cents : -cents;
}

namespace {
// The one reading of money the list's own sums use in SQL; what is no number adds nothing there too.
qint64 cents(const QString& amount) {
    return hemlun::readCents(QVariant(amount)).value_or(0);
}
} // namespace

void add(InvoiceListSums& sums, const InvoiceListRow& row) {
    // The count grows for every row, voided or not. A voided row only raises voided, so the three
    // amount sums leave it out, as the voided note then says.
    ++sums.count;
    if (row.status == InvoiceStatus::Voided) {
        ++sums.voided;
        return;
    }
    const InvoiceHeader& h = row.header;
    sums.netCents += cents(h.totalNet);
    sums.taxCents += cents(h.totalTax);
    sums.totalCents += cents(h.total);
}

namespace {
QString voidedNote(const InvoiceListSums& sums) {
    // Empty when nothing is voided, so the count runs straight into the sums.
    return sums.voided > 0 ? QStringLiteral("（其中作废%1张，未计入金额）").arg(sums.voided) : QString();
}
} // namespace

QString text(const InvoiceListSums& sums) {
    return QStringLiteral("共%1张发票%2　　不含税总额：%3　　总税额：%4　　总金额：%5")
        .arg(sums.count)
        .arg(voidedNote(sums), centsText(sums.netCents), centsText(sums.taxCents),
             centsText(sums.totalCents));
}

QString selectionText(const InvoiceListSums& sums) {
    return QStringLiteral("选中合计：%1张%2　不含税总额：%3　总税额：%4　总金额：%5")
        .arg(sums.count)
        .arg(voidedNote(sums), centsText(sums.netCents), centsText(sums.taxCents),
             centsText(sums.totalCents));
}

} // namespace listsummary
