#pragma once

#include <QString>

// Decimal values live as text; these rules are the only way text becomes a number and a number
// becomes text again. None of them depends on the locale.
namespace hemlun {

// Blanks around aside, an optional sign, digits with an optional point and fraction (".5" and
// "5." too) and an optional exponent, converting to a finite number. Not numeric: the empty
// text, digit-group separators ("1,000"), currency signs, "inf", "nan", hexadecimal.
bool isNumeric(const QString& text);

// A Chinese input method in full-width mode types digits, the point and the signs as their
// full-width forms (１２．５, －３), and in Chinese punctuation mode the point as "。": the same text
// with those as the ASCII characters they stand for, one character for one.
QString asciiNumberText(QString text);

// The value of a numeric text; 0 (and *ok = false) for any other text.
double toNumber(const QString& text, bool* ok = nullptr);

// 15 significant digits in plain decimal form: no exponent, no trailing zeros, no trailing
// point, "0" before the point below 1, "-" for negatives; -0 gives "0". Infinity and NaN give
// the empty text, which no rule takes for a number.
QString numberText(double value);

} // namespace hemlun
