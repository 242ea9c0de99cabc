/*
 * Validates and normalises a roll of invoice stock and formats its numbers. checked is the gate a
 * roll passes before it is stored. sheets, numberText and rangesText rely on the digit-only
 * numbers of one width that it guarantees.
 */
#include "stock/stockroll.h"

namespace stockroll {
namespace {

// Accepts ASCII digits only, so an empty text or full-width digits fail.
bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString kindNamed(const QString& typed) {
    return invoicekinds::kindNamed(typed);
}

Result<StockRoll> checked(StockRoll roll) {
    roll.code = roll.code.trimmed();
    roll.first = roll.first.trimmed();
    roll.last = roll.last.trimmed();
    const auto refused = [](const QString& reason) { return Status::failure(ErrorKind::Refused, reason); };
    // The code was trimmed first, so surrounding blanks never count toward the 10 or 12 digits.
    if (!allDigits(roll.code) || (roll.code.size() != 10 && roll.code.size() != 12))
        return refused(QStringLiteral("发票代码“%1”应为10位或12位数字").arg(roll.code));
    for (const QString* number : {&roll.first, &roll.last}) {
        if (!allDigits(*number) || number->size() > 18)
            return refused(QStringLiteral("发票号码“%1”应为数字（最多18位）").arg(*number));
    }
    // Equal width lets numberText and rangesText pad with the first number's width and give back
    // texts of the same length.
    if (roll.first.size() != roll.last.size())
        return refused(QStringLiteral("起始号码“%1”与终止号码“%2”的位数不同").arg(roll.first, roll.last));
    // Compared as numbers; at equal width this orders the numbers the same way as their texts.
    if (roll.first.toLongLong() > roll.last.toLongLong())
        return refused(QStringLiteral("起始号码“%1”大于终止号码“%2”").arg(roll.first, roll.last));
    // The typed kind becomes the stored 票种 name; anything kindNamed does not recognise comes back
    // empty and the roll is refused.
    roll.kind = kindNamed(roll.kind);
    if (roll.kind.isEmpty())
        return refused(QStringLiteral("票种应为专票或普票"));
    if (!roll.received.isValid())
        return refused(QStringLiteral("领用日期无效"));
    return roll;
}

qint64 sheets(const StockRoll& roll) {
    // Both ends count: 00000001 to 00000100 gives 100 sheets.
    return roll.last.toLongLong() - roll.first.toLongLong() + 1;
}

QString numberText(const StockRoll& roll, qint64 number) {
    return QString::number(number).rightJustified(int(roll.first.size()), QLatin1Char('0'));
}

QString rangesText(const QVector<qint64>& sortedNumbers, int width) {
    QStringList ranges;
    const auto text = [width](qint64 n) { return QString::number(n).rightJustified(width, QLatin1Char('0')); };
    // Each pass takes a run i..j of consecutive numbers: 7, 8, 10 at width 4 gives
    // "0007-0008、0010", and an empty list gives an empty text.
    for (int i = 0; i < sortedNumbers.size();) {
        int j = i;
        while (j + 1 < sortedNumbers.size() && sortedNumbers.at(j + 1) == sortedNumbers.at(j) + 1)
            ++j;
        ranges << (i == j ? text(sortedNumbers.at(i))
                          : text(sortedNumbers.at(i)) + QLatin1Char('-') + text(sortedNumbers.at(j)));
        i = j + 1;
    }
    return ranges.join(QStringLiteral("、"));
}

} // namespace stockroll
