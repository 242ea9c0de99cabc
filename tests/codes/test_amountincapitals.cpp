/*
 * Tests amountInCapitals, which turns an amount given as a QVariant (double, integer or text) into
 * the Chinese capital-character wording of a sum. The result is a CapitalsResult holding text and
 * an error. convertsAmounts pins the wording of accepted values, and refusesWhatIsNoAmount pins
 * the error kind and empty text of refused ones. agreesWithTheShownTotal sweeps every half-cent
 * total below 100 to confirm the wording follows the two-decimal rounding shown for the total. The
 * last slots cover null input and the fixed out-of-range title and message.
 */
#include "codes/amountincapitals.h"

#include <QtTest>

using namespace hemlun;

class TestCapitalsText : public QObject {
    Q_OBJECT

private slots:
    void convertsAmounts_data();
    void convertsAmounts();
    void refusesWhatIsNoAmount_data();
    void refusesWhatIsNoAmount();
    void agreesWithTheShownTotal();
    void nullGivesEmptyText();
    void outOfRangeMessage();
};

void TestCapitalsText::convertsAmounts_data() {
    // A QVariant column lets one table feed doubles, qint64 and strings through the same
    // conversion.
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QString>("expected");

    // Zero, and anything that rounds to 0.00 such as 0.004, expects empty text while result.ok()
    // still holds.
    QTest::newRow("0") << QVariant(0.0) << QString();
    QTest::newRow("0.004") << QVariant(0.004) << QString();
    QTest::newRow("0.05") << QVariant(0.05) << QStringLiteral("伍分");
    // 0.5 ends in 整 but 0.05 does not, so the 整 suffix is expected only when the amount has no 分
    // digit.
    QTest::newRow("0.5") << QVariant(0.5) << QStringLiteral("伍角整");
    QTest::newRow("1") << QVariant(1.0) << QStringLiteral("壹圆整");
    // In 1.05 a zero 角 between 圆 and 分 is spoken as a single 零.
    QTest::newRow("1.05") << QVariant(1.05) << QStringLiteral("壹圆零伍分");
    QTest::newRow("10.05") << QVariant(10.05) << QStringLiteral("壹拾圆零伍分");
    QTest::newRow("100.5") << QVariant(100.5) << QStringLiteral("壹佰圆零伍角整");
    QTest::newRow("1234.56") << QVariant(1234.56) << QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分");
    QTest::newRow("10000.01") << QVariant(10000.01) << QStringLiteral("壹万圆零壹分");
    QTest::newRow("100000") << QVariant(100000.0) << QStringLiteral("壹拾万圆整");
    // 1005000.3 has runs of zeros inside the 万 group and between 圆 and 角. Each run collapses to
    // one 零.
    QTest::newRow("1005000.3") << QVariant(1005000.3) << QStringLiteral("壹佰万零伍仟圆零叁角整");
    // The double nearest 2.675 lies just below it, yet the expected text is 2.68, consistent with
    // the rounding described at 1.005 below.
    QTest::newRow("2.675") << QVariant(2.675) << QStringLiteral("贰圆陆角捌分");
    // Negative amounts expect the prefix 负- before the capitals of the absolute value. For -1.234,
    // that value is first rounded to 1.23.
    QTest::newRow("-5") << QVariant(-5.0) << QStringLiteral("负-伍圆整");
    QTest::newRow("-1.234") << QVariant(-1.234) << QStringLiteral("负-壹圆贰角叁分");
    // Thirteen integer digits is the upper limit; the out-of-range message below states the same
    // bound.
    QTest::newRow("13 integer digits")
        << QVariant(1234567890123.45)
        << QStringLiteral("壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁圆肆角伍分");
    QTest::newRow("largest accepted") << QVariant(9999999999999.99)
                                      << QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万"
                                                        "玖仟玖佰玖拾玖圆玖角玖分");

    // The 万 group (万 to 仟万) carries its unit only when one of its digits is not zero.
    QTest::newRow("100000000") << QVariant(100000000.0) << QStringLiteral("壹亿圆整");
    QTest::newRow("100000001") << QVariant(100000001.0) << QStringLiteral("壹亿零壹圆整");
    QTest::newRow("100010000") << QVariant(100010000.0) << QStringLiteral("壹亿零壹万圆整");
    QTest::newRow("100100000") << QVariant(100100000.0) << QStringLiteral("壹亿零壹拾万圆整");
    // 10^12 is said as 万亿, with the 亿 unit following the 万 group above it.
    QTest::newRow("1000000000000") << QVariant(1000000000000.0) << QStringLiteral("壹万亿圆整");
    QTest::newRow("-100000000") << QVariant(-100000000.0) << QStringLiteral("负-壹亿圆整");

    // The capitals say the total as it shows with two decimals, rounded half away from zero on
    // its decimal text: the double nearest to 1.005 lies below it, yet 总金额 shows 1.01.
    QTest::newRow("1.005") << QVariant(1.005) << QStringLiteral("壹圆零壹分");
    QTest::newRow("2.005") << QVariant(2.005) << QStringLiteral("贰圆零壹分");
    QTest::newRow("1.015") << QVariant(1.015) << QStringLiteral("壹圆零贰分");
    QTest::newRow("4.015") << QVariant(4.015) << QStringLiteral("肆圆零贰分");
    QTest::newRow("0.285") << QVariant(0.285) << QStringLiteral("贰角玖分");
    QTest::newRow("1.005 as stored text")
        << QVariant(QStringLiteral("1.005")) << QStringLiteral("壹圆零壹分");
    // 9.995 rounds to 10.00, so the carry reaches the 圆 digits and gives 壹拾圆整.
    QTest::newRow("9.995") << QVariant(9.995) << QStringLiteral("壹拾圆整");
    // A negative amount that shows as 0.00 has no capitals; -0.005 shows as -0.01.
    QTest::newRow("-0.003") << QVariant(-0.003) << QString();
    QTest::newRow("-0.005") << QVariant(-0.005) << QStringLiteral("负-壹分");
    QTest::newRow("-0.006") << QVariant(-0.006) << QStringLiteral("负-壹分");
    QTest::newRow("-1.005") << QVariant(-1.005) << QStringLiteral("负-壹圆零壹分");

    QTest::newRow("text") << QVariant(QStringLiteral("1234.56"))
                          << QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分");
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 1 ")) << QStringLiteral("壹圆整");
    // A qint64 amount is accepted directly and treated as whole 圆.
    QTest::newRow("integer") << QVariant(qint64(5)) << QStringLiteral("伍圆整");
}

void TestCapitalsText::convertsAmounts() {
    QFETCH(QVariant, amount);
    QFETCH(QString, expected);
    // ok() is verified before the text comparison, so a refused input fails here rather than as a
    // mismatched empty string.
    const CapitalsResult result = amountInCapitals(amount);
    QVERIFY(result.ok());
    QCOMPARE(result.text, expected);
}

void TestCapitalsText::refusesWhatIsNoAmount_data() {
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<CapitalsResult::Error>("error");

    const auto outOfRange = CapitalsResult::Error::OutOfRange;
    const auto notANumber = CapitalsResult::Error::NotANumber;
    QTest::newRow("14 integer digits") << QVariant(12345678901234.0) << outOfRange;
    // 9999999999999.999 rounds up to 10000000000000.00, which has 14 integer digits, so the range
    // is judged on the rounded value.
    QTest::newRow("14 digits once rounded") << QVariant(9999999999999.999) << outOfRange;
    QTest::newRow("negative 14 digits") << QVariant(-12345678901234.0) << outOfRange;
    QTest::newRow("14 digits as text") << QVariant(QStringLiteral("12345678901234")) << outOfRange;
    // Infinity is reported as OutOfRange, while NaN, given as a double or as the text "nan", is
    // NotANumber.
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << outOfRange;
    QTest::newRow("empty text") << QVariant(QString()) << notANumber;
    QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << notANumber;
    // Thousands separators are not accepted in text input.
    QTest::newRow("grouped digits") << QVariant(QStringLiteral("1,000")) << notANumber;
    QTest::newRow("nan text") << QVariant(QStringLiteral("nan")) << notANumber;
    QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << notANumber;
}

void TestCapitalsText::refusesWhatIsNoAmount() {
    QFETCH(QVariant, amount);
    QFETCH(CapitalsResult::Error, error);
    const CapitalsResult result = amountInCapitals(amount);
    QCOMPARE(result.error, error);
    // A refused amount must also leave the text empty, not a partial wording.
    QVERIFY(result.text.isEmpty());
}

// Every stored total with a half cent in its third decimal, 0.005 to 99.995, says the cent above
// it, as the decimal text shown for 总金额 does; checked against the capitals of that cent.
void TestCapitalsText::agreesWithTheShownTotal() {
    for (int cents = 0; cents < 10000; ++cents) {
        const QString stored =
            QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')) +
            QLatin1Char('5');
        const int up = cents + 1;
        const QString shown = QStringLiteral("%1.%2").arg(up / 100).arg(up % 100, 2, 10, QLatin1Char('0'));
        const QString expected = amountInCapitals(shown).text;
        // Both inputs are checked because the double form of a half cent is often just below it,
        // while the text form is exact.
        if (amountInCapitals(stored).text != expected || amountInCapitals(stored.toDouble()).text != expected)
            QFAIL(qPrintable(stored + QStringLiteral(" does not say ") + expected));
    }
}

void TestCapitalsText::nullGivesEmptyText() {
    // A database NULL arrives as a null variant that still carries its column type.
    for (const QVariant& null : {QVariant(), QVariant(QMetaType::fromType<double>())}) {
        // Both null variants must be ok() with empty text, the same as a zero amount.
        const CapitalsResult result = amountInCapitals(null);
        QVERIFY(result.ok());
        QVERIFY(result.text.isEmpty());
    }
}

void TestCapitalsText::outOfRangeMessage() {
    // The title and message are compared verbatim, line breaks included.
    QCOMPARE(amountOutOfRangeTitle(), QStringLiteral("警告"));
    QCOMPARE(amountOutOfRangeMessage(),
             QStringLiteral("对不起 ！！！\r您输入的数值必须是:\r\n整数位不超过 13 位。"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication without a GUI before running the slots.
QTEST_GUILESS_MAIN(TestCapitalsText)
#include "test_amountincapitals.moc"
