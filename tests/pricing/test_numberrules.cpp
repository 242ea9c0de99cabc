/*
 * Checks the text-and-number rules the pricing code relies on: which texts count as numbers, how
 * text becomes a double, how a double prints at 15 significant digits without an exponent, how
 * fixed decimals round on the decimal text, and how the price ladder picks a decimal count from
 * the width of the integer part. Each `_data` slot fills a table that QTest runs through the slot
 * of the same name one row at a time, and that slot fetches one row and compares it. The locale
 * slot switches the default locale to German and restores it at its end.
 */
#include "pricing/numberrules.h"

#include <QtTest>

#include <limits>

using namespace hemlun;

// QTest runs each private slot in turn, and for a slot with a matching `_data` slot it runs the
// body once per row.
class TestNumberRules : public QObject {
    Q_OBJECT

private slots:
    void numericTest_data();
    void numericTest();
    void toNumberConverts();
    void toNumberIsCorrectlyRounded_data();
    void toNumberIsCorrectlyRounded();
    void numberText_data();
    void numberText();
    void fixedDecimals_data();
    void fixedDecimals();
    void fixedDecimalsOfText();
    void patterns();
    void ladder_data();
    void ladder();
    void ladderWithoutTrailingZeros();
    void independentOfLocale();
};

// Accepted texts have surrounding whitespace at most, one optional sign, digits with at most one
// point and at least one digit, and an optional exponent with digits. Grouping, commas, inner
// blanks, letters and hex are all rejected.
void TestNumberRules::numericTest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");

    QTest::newRow("integer") << QStringLiteral("12") << true;
    QTest::newRow("decimal") << QStringLiteral("8.54700855") << true;
    QTest::newRow("blanks around") << QStringLiteral(" 1 ") << true;
    QTest::newRow("tab and newline around") << QStringLiteral("\t2\n") << true;
    QTest::newRow("plus sign") << QStringLiteral("+1") << true;
    QTest::newRow("minus sign") << QStringLiteral("-1") << true;
    QTest::newRow("leading point") << QStringLiteral(".5") << true;
    QTest::newRow("signed leading point") << QStringLiteral("-.5") << true;
    QTest::newRow("trailing point") << QStringLiteral("5.") << true;
    QTest::newRow("exponent") << QStringLiteral("1e5") << true;
    QTest::newRow("signed exponent") << QStringLiteral("1.5E-3") << true;

    // A null QString is not numeric, and neither is text made only of whitespace.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks only") << QStringLiteral("  ") << false;
    QTest::newRow("digit groups") << QStringLiteral("1,000") << false;
    QTest::newRow("decimal comma") << QStringLiteral("1,5") << false;
    QTest::newRow("inner blank") << QStringLiteral("1 000") << false;
    QTest::newRow("letters") << QStringLiteral("abc") << false;
    QTest::newRow("trailing letter") << QStringLiteral("12a") << false;
    QTest::newRow("point only") << QStringLiteral(".") << false;
    QTest::newRow("sign only") << QStringLiteral("-") << false;
    QTest::newRow("two signs") << QStringLiteral("--1") << false;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false;
    QTest::newRow("exponent without digits") << QStringLiteral("1e") << false;
    QTest::newRow("exponent only") << QStringLiteral("e5") << false;
    // Well-formed but beyond the range of a double, so the check covers the converted value and
    // not only the syntax.
    QTest::newRow("overflow") << QStringLiteral("1e999") << false;
    QTest::newRow("inf") << QStringLiteral("inf") << false;
    QTest::newRow("nan") << QStringLiteral("nan") << false;
    QTest::newRow("hexadecimal") << QStringLiteral("0x1A") << false;
    QTest::newRow("currency sign") << QStringLiteral("¥5") << false;
    // Full-width digits are refused, so only ASCII digits count.
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false;
}

void TestNumberRules::numericTest() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(isNumeric(text), numeric);
}

// The ok pointer is optional, as the calls without it show. A failed conversion returns 0.0 and
// sets ok to false, so "1,000" never reads as 1 or 1000.
void TestNumberRules::toNumberConverts() {
    bool ok = false;
    QCOMPARE(toNumber(QStringLiteral(" -2.5 "), &ok), -2.5);
    QVERIFY(ok);
    QCOMPARE(toNumber(QStringLiteral("1e5")), 100000.0);
    QCOMPARE(toNumber(QStringLiteral(".5")), 0.5);
    QCOMPARE(toNumber(QStringLiteral("1,000"), &ok), 0.0);
    QVERIFY(!ok);
}

// Plain decimals take a short way; each value must be the one the general conversion gives, on both
// sides of where the short way stops (15 significant digits, 22 decimals).
void TestNumberRules::toNumberIsCorrectlyRounded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("money") << QStringLiteral("1170.05") << 1170.05;
    QTest::newRow("rate") << QStringLiteral("0.17") << 0.17;
    // Leading zeros on either side of the point do not count toward the 15-digit limit. This
    // 21-character text has 15 significant digits, so it stays on the short way.
    QTest::newRow("leading zeros are not significant")
        << QStringLiteral("000.000123456789012345") << 0.000123456789012345;
    QTest::newRow("15 digits") << QStringLiteral("123456789.012345") << 123456789.012345;
    QTest::newRow("16 digits") << QStringLiteral("1234567890.123456") << 1234567890.123456;
    QTest::newRow("17 digits") << QStringLiteral("0.30000000000000004") << 0.30000000000000004;
    // 2^53 + 1 has no exact double, and correct rounding to nearest-even gives 2^53 =
    // 9007199254740992.
    QTest::newRow("beyond 2^53") << QStringLiteral("9007199254740993") << 9007199254740992.0;
    // 1e22 is the largest power of ten a double holds exactly, so 22 and 23 decimals sit on either
    // side of the short way's limit.
    QTest::newRow("22 decimals") << QStringLiteral("0.0000000000000000000001") << 1e-22;
    QTest::newRow("23 decimals") << QStringLiteral("0.00000000000000000000001") << 1e-23;
    QTest::newRow("trailing point") << QStringLiteral("-5.") << -5.0;
    QTest::newRow("plus sign") << QStringLiteral("+.25") << 0.25;
    QTest::newRow("blanks around") << QStringLiteral(" 7.5\t") << 7.5;
}

void TestNumberRules::toNumberIsCorrectlyRounded() {
    QFETCH(QString, text);
    QFETCH(double, value);
    bool ok = false;
    const double converted = toNumber(text, &ok);
    QVERIFY(ok);
    QCOMPARE(converted, value);
    QCOMPARE(std::signbit(toNumber(QStringLiteral("-0"))), std::signbit(QStringLiteral("-0").toDouble()));
}

// Rows show the output rules: 15 significant digits, no exponent, no trailing zeros or point,
// negative zero as "0", and a null QString for infinity and NaN.
void TestNumberRules::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("integer") << 100.0 << QStringLiteral("100");
    // The digits 854700854700854 are followed by 7, which rounds the 15th digit up, giving
    // 8.54700854700855.
    QTest::newRow("15 significant digits") << 8.547008547008547 << QStringLiteral("8.54700854700855");
    QTest::newRow("below 1") << 0.5 << QStringLiteral("0.5");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("negative") << -5.25 << QStringLiteral("-5.25");
    QTest::newRow("negative below 1") << -0.001 << QStringLiteral("-0.001");
    // In binary, 100 * 1.17 comes to 116.99999999999999; rounding to 15 significant digits gives
    // 117.
    QTest::newRow("binary noise dropped") << 100 * 1.17 << QStringLiteral("117");
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QStringLiteral("0.3");
    QTest::newRow("one third") << 1.0 / 3 << QStringLiteral("0.333333333333333");
    // Rounding 16 digits to 15 carries through every 9, so the text gains a digit and becomes 1
    // followed by 15 zeros.
    QTest::newRow("rounds up a digit") << 999999999999999.9 << QStringLiteral("1000000000000000");
    QTest::newRow("large, no exponent") << 1e20 << QStringLiteral("100000000000000000000");
    // 123456789012345|678 rounds to 123456789012346; the three cut digits come back as zeros, not
    // as an exponent.
    QTest::newRow("beyond 15 digits") << 123456789012345678.0 << QStringLiteral("123456789012346000");
    QTest::newRow("small, no exponent") << 1.5e-7 << QStringLiteral("0.00000015");
    QTest::newRow("decimals with leading zeros") << 1000.0001 << QStringLiteral("1000.0001");
    QTest::newRow("15 digits below 1") << 0.123456789012345 << QStringLiteral("0.123456789012345");
    QTest::newRow("largest 15 digits") << 999999999999999.0 << QStringLiteral("999999999999999");
    QTest::newRow("smallest 16 digits") << 1e15 << QStringLiteral("1000000000000000");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestNumberRules::numberText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(hemlun::numberText(value), expected);
}

// Rows show rounding half away from zero at the asked number of decimals, padding with zeros, and
// a result that rounds to zero printing with no minus sign.
void TestNumberRules::fixedDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // The binary values of 2.675 and 1.005 lie below the decimal: rounding must work on the text.
    QTest::newRow("2.675") << 2.675 << 2 << QStringLiteral("2.68");
    QTest::newRow("1.005") << 1.005 << 2 << QStringLiteral("1.01");
    QTest::newRow("half away from zero") << 0.125 << 2 << QStringLiteral("0.13");
    QTest::newRow("negative half") << -2.675 << 2 << QStringLiteral("-2.68");
    QTest::newRow("padded") << 100.0 << 8 << QStringLiteral("100.00000000");
    QTest::newRow("carry into integer") << 9.995 << 2 << QStringLiteral("10.00");
    QTest::newRow("carry adds a digit") << 99.9999999999 << 2 << QStringLiteral("100.00");
    QTest::newRow("from 15 digits") << 8.547008547008547 << 8 << QStringLiteral("8.54700855");
    // The product's 15-digit text is 854700.855, and rounding that text half up gives .86 whatever
    // the binary product's last bits are.
    QTest::newRow("product of a cut price") << 100000 * 8.54700855 << 2 << QStringLiteral("854700.86");
    QTest::newRow("rounds to zero") << 0.001 << 2 << QStringLiteral("0.00");
    // -0.001 rounds to zero and loses its sign, while -0.005 in the next row rounds away from zero
    // to -0.01.
    QTest::newRow("negative rounds to zero") << -0.001 << 2 << QStringLiteral("0.00");
    QTest::newRow("negative half cent") << -0.005 << 2 << QStringLiteral("-0.01");
    QTest::newRow("smallest eighth decimal") << 0.000000005 << 8 << QStringLiteral("0.00000001");
    // With zero decimals no point is written: 1.5 rounds half away to "2".
    QTest::newRow("no decimals") << 1.5 << 0 << QStringLiteral("2");
    QTest::newRow("large") << 1e20 << 2 << QStringLiteral("100000000000000000000.00");
}

void TestNumberRules::fixedDecimals() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(hemlun::fixedDecimals(value, decimals), expected);
}

// The text overload trims its input before rounding ("3.00" from " 3 "). Non-numeric or null text
// gives a null QString rather than zeros.
void TestNumberRules::fixedDecimalsOfText() {
    QCOMPARE(hemlun::fixedDecimals(QStringLiteral("1.005"), 2), QStringLiteral("1.01"));
    QCOMPARE(hemlun::fixedDecimals(QStringLiteral(" 3 "), 2), QStringLiteral("3.00"));
    QCOMPARE(hemlun::fixedDecimals(QStringLiteral("abc"), 2), QString());
    QCOMPARE(hemlun::fixedDecimals(QString(), 2), QString());
}

// patternDecimals counts the zeros after the point of a "0.0…" pattern and returns -1 for a
// grouped pattern. formatWithPattern rounds like fixedDecimals, so 2.675 gives 2.68.
void TestNumberRules::patterns() {
    QCOMPARE(patternDecimals(QStringLiteral("0.00")), 2);
    QCOMPARE(patternDecimals(QStringLiteral("0.000000")), 6);
    QCOMPARE(patternDecimals(QStringLiteral("0.0000000")), 7);
    QCOMPARE(patternDecimals(QStringLiteral("0.00000000")), 8);
    QCOMPARE(patternDecimals(QStringLiteral("#,##0.00")), -1);
    QCOMPARE(formatWithPattern(2.675, QStringLiteral("0.00")), QStringLiteral("2.68"));
}

// The rows trace the ladder by the integer part's length, sign included. Up to 3 characters gives
// 8 decimals, 4 gives 7, 5 gives 6 under Full, and 6 or more gives the plain 15-digit text. Under
// NoFiveDigitRow a 5-character integer part also falls to the plain text, e.g. 10551.8547008547.
void TestNumberRules::ladder_data() {
    QTest::addColumn<double>("price");
    QTest::addColumn<LadderKind>("kind");
    QTest::addColumn<QString>("expected");

    const auto full = LadderKind::Full;
    const auto noFive = LadderKind::NoFiveDigitRow;
    QTest::newRow("3 digits") << 100.0 << full << QStringLiteral("100.00000000");
    QTest::newRow("1 digit") << 10 / 1.17 << full << QStringLiteral("8.54700855");
    QTest::newRow("below 1") << 1 / 1.13 << full << QStringLiteral("0.88495575");
    // Below the eighth decimal everything rounds to 0.00000000, with no exponent.
    QTest::newRow("tiny") << 1e-20 << full << QStringLiteral("0.00000000");
    QTest::newRow("4 digits") << 1234.56789012345 << full << QStringLiteral("1234.5678901");
    QTest::newRow("5 digits") << 12345.67 / 1.17 << full << QStringLiteral("10551.854701");
    QTest::newRow("5 digits, no 5 row") << 12345.67 / 1.17 << noFive << QStringLiteral("10551.8547008547");
    QTest::newRow("4 digits, no 5 row") << 1234.56789012345 << noFive << QStringLiteral("1234.5678901");
    QTest::newRow("6 digits") << 234000 / 1.17 << full << QStringLiteral("200000");
    QTest::newRow("6 digits with fraction") << 123456.789 << full << QStringLiteral("123456.789");
    // The sign counts as a character of the integer part.
    QTest::newRow("negative 1 digit") << -5.5 << full << QStringLiteral("-5.50000000");
    QTest::newRow("negative 4 digits") << -1234.5 << full << QStringLiteral("-1234.500000");
    // "-1234" is five characters, so NoFiveDigitRow gives the plain text "-1234.5" rather than
    // "-1234.500000".
    QTest::newRow("negative 4 digits, no 5 row") << -1234.5 << noFive << QStringLiteral("-1234.5");
}

void TestNumberRules::ladder() {
    QFETCH(double, price);
    QFETCH(LadderKind, kind);
    QFETCH(QString, expected);
    QCOMPARE(ladderPrice(price, kind), expected);
}

// The ladder rounding is followed by dropping trailing zeros: 100.00000000 becomes "100", and
// 58500 / 5 / 1.17 rounds at 6 decimals to 10000.000000 and then "10000". ladderDecimals takes the
// integer part as text and returns -1 where the ladder sets no fixed count.
void TestNumberRules::ladderWithoutTrailingZeros() {
    QCOMPARE(ladderPriceNumberText(100.0, LadderKind::Full), QStringLiteral("100"));
    QCOMPARE(ladderPriceNumberText(10 / 1.17, LadderKind::Full), QStringLiteral("8.54700855"));
    QCOMPARE(ladderPriceNumberText(58500 / 5 / 1.17, LadderKind::Full), QStringLiteral("10000"));
    QCOMPARE(ladderDecimals(QStringLiteral("12345"), LadderKind::Full), 6);
    QCOMPARE(ladderDecimals(QStringLiteral("12345"), LadderKind::NoFiveDigitRow), -1);
}

void TestNumberRules::independentOfLocale() {
    // The program runs under the operator's locale, whose decimal point may be a comma.
    const QLocale previous;
    // The German locale writes a comma for the decimal point and a dot between digit groups. The
    // checks show parsing and printing keep the point and no grouping ("1234.5", not "1.234,5").
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QVERIFY(isNumeric(QStringLiteral("1.5")));
    QVERIFY(!isNumeric(QStringLiteral("1,5")));
    QCOMPARE(toNumber(QStringLiteral("1.5")), 1.5);
    QCOMPARE(hemlun::numberText(1234.5), QStringLiteral("1234.5"));
    QCOMPARE(hemlun::fixedDecimals(1234.5, 2), QStringLiteral("1234.50"));

    // This puts back the locale that was the default on entry, so later slots are unaffected.
    QLocale::setDefault(previous);
}

// This runs the tests without a GUI application. Including the moc output is needed because the
// Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestNumberRules)
#include "test_numberrules.moc"
