#include "base/numbertext.h"

#include <QRegularExpression>

#include <cmath>

namespace hemlun {

QString asciiNumberText(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'．' || u == u'。')
            c = QLatin1Char('.');
        else if (u == u'－' || u == u'−')
            c = QLatin1Char('-');
        else if (u == u'＋')
            c = QLatin1Char('+');
    }
    return text;
}

namespace {
constexpr int kSignificantDigits = 15;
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

} // namespace hemlun
