#pragma once

#include "base/numbertext.h"

#include <QString>

// The fixed-decimal patterns and the price ladder, on top of the numeric test and number text of
// base/numbertext.h. None of them depends on the locale.
// What a field that must hold a number says when it does not.
inline const QString kNotNumeric = QStringLiteral("请输入数字类型字符串！");

namespace hemlun {

// The number text of `value` rounded, as decimal text, half away from zero to exactly
// `decimals` decimals: 2.675 → "2.68", 1.005 → "1.01", 100 at 8 → "100.00000000". A result
// that rounds to zero carries no sign.
QString fixedDecimals(double value, int decimals);

// A stored total as its field shows it: to the cent ("12.5" → "12.50"); empty when it is empty or
// cannot be read.
QString shownTotal(const QString& stored);
// A text operand is converted first; a non-numeric text gives the empty text.
QString fixedDecimals(const QString& text, int decimals);

// Decimals of the patterns "0.00", "0.000000", "0.0000000", "0.00000000" (any "0.0…"), or -1.
int patternDecimals(const QString& pattern);
// fixedDecimals with the decimals of `pattern`; an unknown pattern leaves the number text as is.
QString formatWithPattern(double value, const QString& pattern);

// The price-decimals ladder: decimals by the length of the integer part of the number text.
enum class LadderKind {
    Full,          // 0–3 characters → 8 decimals, 4 → 7, 5 → 6, 6 or more → unchanged
    NoFiveDigitRow // 0–3 → 8, 4 → 7, 5 or more → unchanged (the line edit window)
};

// Decimals the ladder gives for a number text, or -1 when the text is used unchanged. The
// integer part is the text before the first "."; a leading "-" counts as a character.
int ladderDecimals(const QString& numberText, LadderKind kind);

// The number text of `price` brought to the ladder's decimals: 8.547008547… → "8.54700855",
// 100 → "100.00000000", 200000 → "200000".
QString ladderPrice(double price, LadderKind kind);

// The ladder price shown without trailing zeros (the goods window and the reverse calculator):
// 100 → "100", 8.547008547… → "8.54700855".
QString ladderPriceNumberText(double price, LadderKind kind);

} // namespace hemlun
