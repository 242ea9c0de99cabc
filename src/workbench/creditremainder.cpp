/*
 * Works out what is left to credit on an original invoice by taking earlier red-letter lines off
 * it. Amounts and taxes are handled as integer cents, and quantities as Decimal (digits plus a
 * count of decimals), so the sums are exact. remaining reads every original line into a Left. It
 * then matches each credited line to the first Left with the same goods that still has a positive
 * amount or tax, and adds the credit's figures to it. Finally it writes back each touched line
 * that stays positive.
 */
#include "workbench/creditremainder.h"

#include "base/storedreading.h"

#include <QtGlobal>
#include <optional>

namespace creditremainder {
namespace {

// A decimal number as an integer and a count of decimals, so quantities add up exactly.
struct Decimal {
    // The value is units divided by 10 to the power of decimals; for example, units 125 with
    // decimals 2 is 1.25.
    qint64 units = 0;
    int decimals = 0;
};

constexpr int kMaxDecimals = 8;

// Empty text reads as zero. For example, " -1.2500 " loses its sign, gives whole "1" and fraction
// "25" after trailing zeros are dropped, and becomes units -125 with 2 decimals. The result is
// nullopt for more than kMaxDecimals decimals, more than 17 digits, a bare sign or point, or any
// other character.
std::optional<Decimal> readDecimal(const QString& stored) {
    QString text = stored.trimmed();
    if (text.isEmpty())
        return Decimal{};
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const int point = text.indexOf(QLatin1Char('.'));
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    const QString whole = point < 0 ? text : text.left(point);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // The 17-digit cap keeps the number below qint64's 19-digit maximum, so toLongLong cannot
    // overflow here.
    if (fraction.size() > kMaxDecimals || whole.size() + fraction.size() > 17 ||
        (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    bool ok = true;
    const QString digits = whole + fraction;
    for (const QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok)
        return std::nullopt;
    const qint64 units = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Decimal{negative ? -units : units, int(fraction.size())};
}

// Only ever widens: a target below d.decimals leaves units unchanged. For example, {125, 2} scaled
// to 4 decimals gives 12500.
qint64 scaled(const Decimal& d, int decimals) {
    qint64 units = d.units;
    for (int i = d.decimals; i < decimals; ++i)
        units *= 10;
    return units;
}

// Trailing zeros are dropped, and the digits are padded so a digit stands before the point. For
// example, {-5, 3} gives "0005", then "0.005", then "-0.005"; {1200, 2} becomes {12, 0}, giving
// "12".
QString decimalText(Decimal d) {
    while (d.decimals > 0 && d.units % 10 == 0) {
        d.units /= 10;
        --d.decimals;
    }
    const qint64 magnitude = qAbs(d.units);
    QString digits = QString::number(magnitude).rightJustified(d.decimals + 1, QLatin1Char('0'));
    if (d.decimals > 0)
        digits.insert(digits.size() - d.decimals, QLatin1Char('.'));
    return d.units < 0 ? QLatin1Char('-') + digits : digits;
}

// One line of the original with what is left of it.
struct Left {
    InvoiceLine line;
    std::optional<Decimal> quantity; // nullopt: its quantity is not a number and stays as stored
    qint64 amountCents = 0;
    qint64 taxCents = 0;
    bool touched = false;
};

// Prices that both read as numbers are compared by value at eight decimals, so "12.50" matches
// "12.5"; otherwise their trimmed texts must be equal.
bool samePrice(const QString& a, const QString& b) {
    const std::optional<Decimal> x = readDecimal(a), y = readDecimal(b);
    if (!x || !y)
        return a.trimmed() == b.trimmed();
    return scaled(*x, kMaxDecimals) == scaled(*y, kMaxDecimals);
}

bool sameGoods(const InvoiceLine& a, const InvoiceLine& b) {
    return a.goodsName.trimmed() == b.goodsName.trimmed() && a.specModel.trimmed() == b.specModel.trimmed() &&
           a.unit.trimmed() == b.unit.trimmed() && samePrice(a.unitPrice, b.unitPrice) &&
           hemlun::readRate(a.taxRate) == hemlun::readRate(b.taxRate);
}

Status notANumber(const InvoiceLine& line) {
    return Status::failure(ErrorKind::Refused,
                           QStringLiteral("发票号%1的商品明细“%2”金额或税额不是数字，不能开具红字发票。")
                               .arg(line.invoiceNumber, line.goodsName.trimmed()));
}

} // namespace

Result<QVector<InvoiceLine>> remaining(const QVector<InvoiceLine>& original, const QVector<InvoiceLine>& credited) {
    QVector<Left> left;
    for (const InvoiceLine& line : original) {
        const std::optional<qint64> amount = hemlun::centsOfText(line.amount);
        const std::optional<qint64> tax = hemlun::centsOfText(line.tax);
        if (!amount || !tax)
            return notANumber(line);
        // A quantity that does not read as a number stays nullopt and is later kept as stored.
        left.append({line, readDecimal(line.quantity), *amount, *tax, false});
    }
    for (const InvoiceLine& credit : credited) {
        const std::optional<qint64> amount = hemlun::centsOfText(credit.amount);
        const std::optional<qint64> tax = hemlun::centsOfText(credit.tax);
        if (!amount || !tax)
            return notANumber(credit);
        for (Left& l : left) {
            // A line whose amount and tax are both at zero or below takes no more credit. For
            // example, with two equal lines of 100.00, a first credit of -100.00 empties the first
            // line, and a second falls to the second line.
            if ((l.amountCents <= 0 && l.taxCents <= 0) || !sameGoods(l.line, credit))
                continue;
            l.amountCents += *amount;
            l.taxCents += *tax;
            const std::optional<Decimal> quantity = readDecimal(credit.quantity);
            // Quantities are summed only when both read as numbers. For example, 10 and a credit
            // of -2.5 both go to 1 decimal: 100 + -25 = 75, written back as "7.5".
            if (l.quantity && quantity) {
                const int decimals = qMax(l.quantity->decimals, quantity->decimals);
                l.quantity = Decimal{scaled(*l.quantity, decimals) + scaled(*quantity, decimals), decimals};
            }
            l.touched = true;
            // Each credit is taken off one original line at most; a credit that matches no line is
            // ignored.
            break;
        }
    }
    QVector<InvoiceLine> lines;
    for (const Left& l : left) {
        // Untouched lines keep their stored text exactly, including quantities that are not
        // numbers.
        if (!l.touched) {
            lines.append(l.line);
            continue;
        }
        // For example, an amount of 100.00 credited in full gives 10000 + -10000 = 0 cents, and
        // the line is dropped.
        if (l.amountCents <= 0 && l.taxCents <= 0)
            continue;
        InvoiceLine line = l.line;
        if (l.quantity)
            line.quantity = decimalText(*l.quantity);
        line.amount = hemlun::centsText(l.amountCents);
        line.tax = hemlun::centsText(l.taxCents);
        // The total is rebuilt from the new cents, not from the stored total.
        line.totalWithTax = hemlun::centsText(l.amountCents + l.taxCents);
        lines.append(line);
    }
    return lines;
}

} // namespace creditremainder
