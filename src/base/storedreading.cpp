/*
 * Turns values as the store hands them back, QVariants of any type, into the program's forms:
 * amounts as whole cents, dates, party keys, and tax rates as decimal text. Amounts avoid rounding
 * errors from doubles where they could matter. Text is split into digits and a power of ten and
 * rounded on its digits. Doubles take a fast floor-based path and fall back to their shortest text
 * near half a cent. Rates are normalised through numberText and moved between fraction and percent
 * by text, never by multiplying.
 */
#include "base/storedreading.h"

#include "base/datetext.h"
#include "base/numbertext.h"

#include <QLocale>

#include <cmath>

namespace hemlun {

namespace {

// Whole cents hold 17 digits at most: amounts below 10^15.
constexpr int kMaxCentsDigits = 17;
// Amounts at or above this size are refused; below it, whole cents stay under 10^17, at most 17
// digits.
constexpr double kMaxAmount = 1e15;
// Below this the double's own product with 100 lies so close to the decimal text's that only a
// value next to half a cent needs the text.
constexpr double kFastAmount = 1e11;

// A number in plain or exponent form as its digits and the power of ten they are scaled by:
// "-1.005" is 1005 × 10^-3, negative. False for anything else.
struct Decimal {
    bool negative = false;
    QString digits; // without leading zeros; empty for zero
    int exponent = 0;
};

// Reads a sign, digits with at most one point, and an optional exponent; any character left over
// makes it fail. Leading zeros are dropped but still counted as decimals: "0.05" gives digits "5"
// and exponent -2, and "-1.005" gives "1005" and -3.
bool parseDecimal(QStringView text, Decimal* out) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        out->negative = text[i++] == u'-';
    int fraction = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            any = true;
            if (!out->digits.isEmpty() || c != u'0')
                out->digits += QChar(c);
            fraction += point;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    int exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool minus = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            minus = text[i++] == u'-';
        bool expDigits = false;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            expDigits = true;
            // Exponent digits stop accumulating once the exponent reaches 100000, so it cannot
            // overflow an int. A power that large later gives too many cents or rounds to zero.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (!expDigits)
            return false;
        if (minus)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    out->exponent = exponent - fraction;
    return true;
}

// Rounds half away from zero on the first dropped digit only. "-1.005" has shift -1: it keeps
// "100", drops '5' and gives -101. "0.005" keeps nothing, but its one dropped digit is '5', so it
// gives 1 cent. "0.0049" drops "49", whose first digit is '4', so it gives 0.
std::optional<qint64> centsOfDecimal(const Decimal& d) {
    if (d.digits.isEmpty())
        return 0;
    const int shift = d.exponent + 2; // the digits times 10^shift are the cents
    QString kept;
    bool up = false;
    if (shift >= 0) {
        // Refusing more than 17 digits keeps toLongLong from overflowing.
        if (d.digits.size() + shift > kMaxCentsDigits)
            return std::nullopt;
        kept = d.digits + QString(shift, QLatin1Char('0'));
    } else {
        const qsizetype dropped = -qsizetype(shift);
        if (dropped < d.digits.size()) {
            kept = d.digits.left(d.digits.size() - dropped);
            up = d.digits.at(kept.size()) >= QLatin1Char('5');
        } else {
            up = dropped == d.digits.size() && d.digits.at(0) >= QLatin1Char('5');
        }
        if (kept.size() > kMaxCentsDigits)
            return std::nullopt;
    }
    qint64 cents = kept.isEmpty() ? 0 : kept.toLongLong();
    cents += up;
    // Rounding up can carry into an 18th digit, as 99999999999999999 plus 1 does.
    if (cents >= qint64(1e17))
        return std::nullopt;
    return d.negative ? -cents : cents;
}

std::optional<qint64> centsOfDouble(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= kMaxAmount)
        return std::nullopt;
    const double magnitude = std::fabs(value);
    // On the fast path, 12.34 × 100 lands on or just beside 1234, and floor plus the comparison of
    // the part with 0.5 give 1234 either way. Parts within a relative 1e-15 (plus 1e-12) of 0.5 go
    // to the text path instead. For example, 1.005 × 100 is 100.49999999999999, and the text
    // "1.005" rounds it to 101 cents.
    if (magnitude < kFastAmount) {
        const double scaled = magnitude * 100.0;
        const double whole = std::floor(scaled);
        const double part = scaled - whole;
        if (std::fabs(part - 0.5) > scaled * 1e-15 + 1e-12) {
            const qint64 cents = qint64(whole) + (part > 0.5 ? 1 : 0);
            return value < 0 ? -cents : cents;
        }
    }
    // Near half a cent: the shortest text that reads back decides, on its digits.
    return centsOfText(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool isBlank(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A plain decimal text (no sign) times 10^places, written without needless zeros.
QString shifted(const QString& text, int places) {
    // Moves the point by text: shifted("13", -2) pads to "013" and gives "0.13", and
    // shifted("0.13", 2) gives "013", trimmed to "13".
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString digits = point < 0 ? text : text.left(point) + text.mid(point + 1);
    qsizetype integerLength = (point < 0 ? text.size() : point) + places;
    if (integerLength <= 0) {
        digits.prepend(QString(1 - integerLength, QLatin1Char('0')));
        integerLength = 1;
    } else if (integerLength > digits.size()) {
        digits.append(QString(integerLength - digits.size(), QLatin1Char('0')));
    }
    QString whole = digits.left(integerLength);
    QString fraction = digits.mid(integerLength);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

bool isIntegerType(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<qint64> centsOfText(const QString& text) {
    Decimal d;
    if (!parseDecimal(QStringView(text).trimmed(), &d))
        return std::nullopt;
    return centsOfDecimal(d);
}

// Chooses by stored type. A null or whitespace-only value gives 0. A double goes through
// centsOfDouble. A whole number counts whole units, so 12 gives 1200, within ±10^15 exclusive.
// Byte arrays are refused, and anything else is read as text, trimmed.
std::optional<qint64> readCents(const QVariant& stored) {
    if (isBlank(stored))
        return 0;
    const int type = stored.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return centsOfDouble(stored.toDouble());
    if (isIntegerType(type)) {
        const qint64 value = stored.toLongLong();
        if (value >= qint64(kMaxAmount) || value <= -qint64(kMaxAmount))
            return std::nullopt;
        return value * 100;
    }
    if (type == QMetaType::QByteArray)
        return std::nullopt;
    return centsOfText(stored.toString());
}

// The magnitude is negated in unsigned arithmetic, so even the lowest qint64 has one; -5 cents
// gives "-0.05".
QString centsText(qint64 cents) {
    // Whole numbers all the way, so that a twelve-digit amount keeps its cents.
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

bool capitalsCanSay(qint64 cents) {
    return cents < kCapitalsLimitCents && cents > -kCapitalsLimitCents;
}

QString tooLargeForCapitals(const QString& invoiceNumber) {
    return QStringLiteral("发票“%1”的价税合计超出大写金额所能表示的范围（整数位不超过13位）。")
        .arg(invoiceNumber);
}

QDate readDate(const QVariant& stored) {
    if (stored.isNull() || stored.typeId() == QMetaType::QByteArray)
        return QDate();
    const QString text = stored.toString();
    // The form the program stores, read without the general pattern.
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        // This path runs only for ten characters with '-' at positions 4 and 7, and every other
        // position must be a digit. Impossible fields, such as month 13, give an invalid QDate
        // here without trying parseInvoiceDate.
        int parts[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p) {
            for (int k = starts[p]; k < starts[p] + lengths[p]; ++k) {
                const char16_t c = text.at(k).unicode();
                digits = digits && c >= u'0' && c <= u'9';
                parts[p] = parts[p] * 10 + (c - u'0');
            }
        }
        if (digits)
            return QDate(parts[0], parts[1], parts[2]);
    }
    return parseInvoiceDate(text);
}

// A key must be positive. As text it is taken only as 1 to 18 ASCII digits without a leading zero,
// so "0" and "007" are refused and toLongLong cannot overflow.
std::optional<qint64> readPartyKey(const QVariant& stored) {
    if (stored.isNull())
        return std::nullopt;
    if (isIntegerType(stored.typeId())) {
        const qint64 key = stored.toLongLong();
        return key > 0 ? std::optional<qint64>(key) : std::nullopt;
    }
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = stored.toString();
    if (text.isEmpty() || text.size() > 18 || text.at(0) == u'0')
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// Normalises any stored number through numberText and refuses negatives. A rate written with '%',
// or one of at least 1, is a percent of at most 100 and is moved down two places by text. So
// "13%", 13 and 0.13 all give "0.13", and 1 gives "0.01".
std::optional<QString> readRate(const QVariant& stored) {
    if (stored.isNull() || stored.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    bool percent = false;
    double value = 0;
    const int type = stored.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float || isIntegerType(type)) {
        value = stored.toDouble();
    } else {
        QString text = stored.toString().trimmed();
        if (text.endsWith(QLatin1Char('%'))) {
            percent = true;
            text.chop(1);
        }
        bool ok = false;
        value = toNumber(text, &ok);
        if (!ok)
            return std::nullopt;
    }
    const QString text = numberText(value);
    if (text.isEmpty() || text.startsWith(QLatin1Char('-')))
        return std::nullopt;
    // The value is read back from the 15-digit text, so the tests below see the value as it will
    // be returned.
    const double read = toNumber(text);
    if (percent || read >= 1.0) {
        if (read > 100.0)
            return std::nullopt;
        return shifted(text, -2);
    }
    return text;
}

// The inverse of readRate's percent step, with the sign kept out of the shift: "0.13" gives "13%",
// and "-0.05" gives "-5%".
QString ratePercent(const QString& fraction) {
    const bool negative = fraction.startsWith(QLatin1Char('-'));
    const QString percent = shifted(negative ? fraction.mid(1) : fraction, 2) + QLatin1Char('%');
    return negative ? QLatin1Char('-') + percent : percent;
}

// The same rules that readCents applies to a stored double.
std::optional<qint64> centsOfNumber(double value) {
    return centsOfDouble(value);
}

} // namespace hemlun
