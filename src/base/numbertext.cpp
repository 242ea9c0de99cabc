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

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr qint64 kBelowSixteenDigits = 1000000000000000; // 10^15

// The plain decimals the program stores and reads by the million ("1170", "-0.17", ".5"): an
// optional sign, digits with at most one point, at most 15 significant digits and 22 decimals.
// Such a text is m / 10^k with both exact doubles, so one division gives the correctly rounded value,
// as the general conversion does; false for any other text, which goes the general way.
bool plainDecimal(const QString& text, double* value) {
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    const bool negative = p != end && *p == QLatin1Char('-');
    if (p != end && (negative || *p == QLatin1Char('+')))
        ++p;
    qint64 mantissa = 0;
    int significant = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (; p != end; ++p) {
        const char16_t c = p->unicode();
        if (c >= u'0' && c <= u'9') {
            digits = true;
            if ((mantissa != 0 || c != u'0') && ++significant > kSignificantDigits)
                return false;
            mantissa = mantissa * 10 + (c - u'0');
            decimals += point;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits || decimals > kMaxExactPower)
        return false;
    const double magnitude = double(mantissa) / kExactPowersOfTen[decimals];
    *value = negative ? -magnitude : magnitude;
    return true;
}

// The text numberText gives for a value that is m / 10^k exactly as a double, with m of at most 15
// digits: that decimal is within half a unit of the value's last bit of it, far closer than half a
// step of the 15th digit, so rounding to 15 digits gives it. Empty when no such m exists.
QString shortDecimal(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude >= double(kBelowSixteenDigits))
        return QString();
    for (int decimals = 0; decimals <= kSignificantDigits; ++decimals) {
        const double scaled = std::round(magnitude * kExactPowersOfTen[decimals]);
        if (scaled >= double(kBelowSixteenDigits))
            return QString();
        if (scaled / kExactPowersOfTen[decimals] != magnitude)
            continue;
        // The fewest decimals that give the value back: the last one is never 0.
        QString digits = QString::number(qint64(scaled));
        if (decimals > 0) {
            if (digits.size() <= decimals)
                digits.prepend(QString(decimals + 1 - digits.size(), QLatin1Char('0')));
            digits.insert(digits.size() - decimals, QLatin1Char('.'));
        }
        return value < 0 ? QLatin1Char('-') + digits : digits;
    }
    return QString();
}
} // namespace

bool isNumeric(const QString& text) {
    bool ok = false;
    toNumber(text, &ok);
    return ok;
}

double toNumber(const QString& text, bool* ok) {
    if (double value = 0; plainDecimal(text, &value)) {
        if (ok)
            *ok = true;
        return value;
    }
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
    if (QString text = shortDecimal(value); !text.isEmpty())
        return text;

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
