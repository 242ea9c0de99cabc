#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The one reading of what the database holds. Stored columns keep loose types (money REAL, dates,
// keys TEXT), so what another program, an older release or a hand repair wrote can be untidy; every
// part of the program reads money, dates, party keys and rates through these rules and nothing else.
// The SQL functions of the same names (hemlun_cents, hemlun_date, hemlun_key, hemlun_rate) apply the
// very same rules inside the database, where the sums run.
namespace hemlun {

// Whole cents of a money value: its shortest decimal text that reads back as the same double
// (1.005, not 1.00499999999999989…), rounded on its digits half a cent away from zero. Null and
// blank text are no amount (0). Text that is not a number ("1,005.5", "abc") and amounts of 10^15
// or more cannot be read: nullopt, never 0.
std::optional<qint64> readCents(const QVariant& stored);
// The same for a text (blanks around it aside): a number in plain or exponent form.
std::optional<qint64> centsOfText(const QString& text);
// The same for a number as an engine hands it out (what readCents does with a double).
std::optional<qint64> centsOfNumber(double value);

// An amount of whole cents with two decimals: 12345 → "123.45", -5 → "-0.05".
QString centsText(qint64 cents);

// The amount in capitals says at most 13 integer digits: an invoice total beyond that is refused
// wherever it would be stored or printed, never shown with its capitals empty: below this many
// cents either way (10^13 yuan).
constexpr qint64 kCapitalsLimitCents = 1000000000000000;
bool capitalsCanSay(qint64 cents);
// "发票“N”的价税合计超出大写金额的范围…", naming the invoice.
QString tooLargeForCapitals(const QString& invoiceNumber);

// An invoice date: yyyy-MM-dd, yyyy/M/d, yyyy-M-d or yyyy年M月d日 (blanks around aside), of a day
// that exists; anything else an invalid date.
QDate readDate(const QVariant& stored);

// A buyer's or seller's key as an invoice holds it: the party's ID written in decimal digits, as
// the program writes it ("7"). "07", " 7", "7.0", "+7", "1e0", "0" name no party: nullopt.
std::optional<qint64> readPartyKey(const QVariant& stored);

// A tax rate as a fraction, in its number text (15 significant digits, so 0.1299999999999999 is
// "0.13"): a value below 1 is the fraction itself, a value from 1 to 100 or a text ending in "%"
// is per cent (13 and "13%" read "0.13", 1 reads "0.01"). Null, text that is not a number,
// negative rates and rates over 100 % cannot be read: nullopt.
std::optional<QString> readRate(const QVariant& stored);

// A rate fraction as the operator reads it: "0.13" → "13%", "0.015" → "1.5%", "0" → "0%".
QString ratePercent(const QString& fraction);

} // namespace hemlun
