#include "numberrules.h"

#include <QRegularExpression>

#include <cmath>

namespace hemlun {

namespace {

constexpr int kSignificantDigits = 15;

// Rounds a plain decimal text (as numberText writes it) half away from zero on its digits, so
// that 1.005 becomes 1.01 although the double nearest to 1.005 lies below it.
QString roundDecimalText(const QString& text, int decimals) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? magnitude : magnitude.left(point);
    QString fraction = point < 0 ? QString() : magnitude.mid(point + 1);

    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    digits += fraction;

    if (roundUp) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }

    const qsizetype integerLength = digits.size() - decimals;
    QString result = digits.left(integerLength);
    if (decimals > 0)
        result += QLatin1Char('.') + digits.mid(integerLength);

    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? QLatin1Char('-') + result : result;
}

} // namespace

bool isNumeric(const QString& text) {
    bool ok = false;
    toNumber(text, &ok);
    return ok;
}

double toNumber(const QString& text, bool* ok) {
    // Only ASCII digits: QString::toDouble alone would also take "inf" and "nan".
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    bool converted = false;
    double value = 0.0;
    if (number.match(trimmed).hasMatch()) {
        value = trimmed.toDouble(&converted);
        converted = converted && std::isfinite(value);
    }
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

QString numberText(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0.0)
        return QStringLiteral("0");

    // The common case: %g with 15 significant digits already writes plain decimals without
    // trailing zeros whenever it needs no exponent.
    if (const QString plain = QString::number(value, 'g', kSignificantDigits);
        !plain.contains(QLatin1Char('e')))
        return plain;

    // d.dddddddddddddde±x: the 15 significant digits, correctly rounded, in the C locale.
    const QString scientific = QString::number(std::fabs(value), 'e', kSignificantDigits - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    const int integerDigits = exponent + 1;
    QString text;
    if (integerDigits <= 0)
        text = QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + digits;
    else if (integerDigits >= digits.size())
        text = digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString fixedDecimals(double value, int decimals) {
    const QString text = numberText(value);
    if (text.isEmpty())
        return text;
    return roundDecimalText(text, qMax(0, decimals));
}

QString fixedDecimals(const QString& text, int decimals) {
    bool ok = false;
    const double value = toNumber(text, &ok);
    return ok ? fixedDecimals(value, decimals) : QString();
}

int patternDecimals(const QString& pattern) {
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
    const qsizetype integerLength = point < 0 ? numberText.size() : point;
    if (integerLength <= 3)
        return 8;
    if (integerLength == 4)
        return 7;
    if (integerLength == 5 && kind == LadderKind::Full)
        return 6;
    return -1;
}

QString ladderPrice(double price, LadderKind kind) {
    const QString text = numberText(price);
    if (text.isEmpty())
        return text;
    const int decimals = ladderDecimals(text, kind);
    return decimals < 0 ? text : roundDecimalText(text, decimals);
}

QString ladderPriceNumberText(double price, LadderKind kind) {
    const QString text = ladderPrice(price, kind);
    return text.isEmpty() ? text : numberText(toNumber(text));
}

} // namespace hemlun
