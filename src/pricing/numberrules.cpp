/*
 * Formats numbers for price fields by working on the decimal text that numberText writes rather
 * than on the double, so rounding follows the written digits. fixedDecimals and ladderPrice both
 * hand that text to roundDecimalText. formatWithPattern takes its decimals from a "0.0…" pattern,
 * and the ladder takes them from the length of the integer part. shownTotal reads a stored total
 * as cents and writes it back through centsText.
 */
#include "pricing/numberrules.h"

#include "base/storedreading.h"
#include <QVariant>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace hemlun {

namespace {

// Rounds a plain decimal text (as numberText writes it) half away from zero on its digits, so
// that 1.005 becomes 1.01 although the double nearest to 1.005 lies below it.
QString roundDecimalText(const QString& text, int decimals) {
    // The sign is split off so that the carry walk below sees only digits, and it is put back at
    // the end.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? magnitude : magnitude.left(point);
    QString fraction = point < 0 ? QString() : magnitude.mid(point + 1);

    // Only the first dropped digit decides: "1.2349" at 2 decimals looks at "4" and stays "1.23",
    // while "2.675" looks at "5" and rounds up. A fraction that is too short is padded with zeros
    // instead.
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    // The integer and fraction digits are joined so that a carry can run from the fraction into
    // the integer part in one pass.
    digits += fraction;

    if (roundUp) {
        // Trailing nines turn to zeros and the carry moves left: "9.995" at 2 gives the digits
        // "999", then "000" with a prepended "1", so the result is "10.00".
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }

    // Counting from the right keeps exactly `decimals` digits after the point even when the carry
    // has added an integer digit.
    const qsizetype integerLength = digits.size() - decimals;
    QString result = digits.left(integerLength);
    if (decimals > 0)
        result += QLatin1Char('.') + digits.mid(integerLength);

    // A result of all zeros drops the sign: "-0.001" at 2 decimals gives "0.00", not "-0.00".
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });
    return negative && !zero ? QLatin1Char('-') + result : result;
}

} // namespace

QString shownTotal(const QString& stored) {
    // A blank text returns empty before readCents is asked.
    if (stored.trimmed().isEmpty())
        return QString();
    const std::optional<qint64> cents = readCents(QVariant(stored));
    return cents ? centsText(*cents) : QString();
}

QString fixedDecimals(double value, int decimals) {
    // An empty number text is passed on as it is, with no rounding.
    const QString text = numberText(value);
    if (text.isEmpty())
        return text;
    // A negative decimals count is treated as zero, which rounds to a whole number.
    return roundDecimalText(text, qMax(0, decimals));
}

QString fixedDecimals(const QString& text, int decimals) {
    bool ok = false;
    const double value = toNumber(text, &ok);
    return ok ? fixedDecimals(value, decimals) : QString();
}

int patternDecimals(const QString& pattern) {
    // The match is anchored, so "0.00" gives 2, while "0", "0.0#" or "#,##0.00" give -1.
    static const QRegularExpression fixed(QStringLiteral("^0\\.(0+)$"));
    const QRegularExpressionMatch match = fixed.match(pattern);
    return match.hasMatch() ? int(match.capturedLength(1)) : -1;
}

QString formatWithPattern(double value, const QString& pattern) {
    const int decimals = patternDecimals(pattern);
    return decimals < 0 ? numberText(value) : fixedDecimals(value, decimals);
}

int ladderDecimals(const QString& numberText, LadderKind kind) {
    const qsizetype point = numberText.indexOf(QLatin1Char('.'));
    // Without a point the whole text counts as the integer part: "-123.5" counts 4 characters and
    // gets 7 decimals, not 8.
    const qsizetype integerLength = point < 0 ? numberText.size() : point;
    if (integerLength <= 3)
        return 8;
    if (integerLength == 4)
        return 7;
    // Five integer characters get 6 decimals only on the Full ladder; NoFiveDigitRow falls through
    // to -1.
    if (integerLength == 5 && kind == LadderKind::Full)
        return 6;
    return -1;
}

QString ladderPrice(double price, LadderKind kind) {
    const QString text = numberText(price);
    if (text.isEmpty())
        return text;
    const int decimals = ladderDecimals(text, kind);
    // A -1 from the ladder returns the number text unrounded, as for "200000".
    return decimals < 0 ? text : roundDecimalText(text, decimals);
}

QString ladderPriceNumberText(double price, LadderKind kind) {
    const QString text = ladderPrice(price, kind);
    // Parsing and rewriting the text drops the zeros the ladder padded: "100.00000000" becomes
    // "100".
    return text.isEmpty() ? text : numberText(toNumber(text));
}

} // namespace hemlun
