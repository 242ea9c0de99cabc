#include "pricing/calculatorrules.h"
#include "workedexamples.h"

#include <QtTest>

using namespace hemlun;

class TestCalculatorRules : public QObject {
    Q_OBJECT

private slots:
    void reversePrices_data();
    void reversePrices();
    void reverseNeedsUsableOperands();
    void taxRateCalculator_data();
    void taxRateCalculator();
    void goodsPriceExcludingTax_data();
    void goodsPriceExcludingTax();
};

void TestCalculatorRules::reversePrices_data() {
    workedexamples::addReverseCalculatorColumnsAndRows();
    // With a quantity of 1 both prices come from the total alone: 100 with tax, and 100 / 1.17 =
    // 85.4700854700… shown to eight decimals.
    QTest::newRow("100 / 1") << "100"
                             << "1"
                             << "100"
                             << "85.47008547";
}

void TestCalculatorRules::reversePrices() {
    QFETCH(QString, total);
    QFETCH(QString, quantity);
    const std::optional<ReversePrices> prices = hemlun::reversePrices(total, quantity);
    QVERIFY(prices);
    // Both prices are compared as text, so the number of decimals is tested as well as the value.
    QTEST(prices->taxIncludedPrice, "withTax");
    QTEST(prices->taxExcludedPrice, "withoutTax");
}

void TestCalculatorRules::reverseNeedsUsableOperands() {
    // A zero quantity, an empty total and a non-numeric quantity each give no result rather than
    // an error text.
    QVERIFY(!hemlun::reversePrices(QStringLiteral("100"), QStringLiteral("0")));
    QVERIFY(!hemlun::reversePrices(QString(), QStringLiteral("2")));
    QVERIFY(!hemlun::reversePrices(QStringLiteral("100"), QStringLiteral("x")));
}

void TestCalculatorRules::taxRateCalculator_data() {
    QTest::addColumn<QString>("withoutTax");
    QTest::addColumn<QString>("withTax");
    // Results are not rounded: 8.54700855 × 1.17 keeps every digit as 10.0000000035, and 0.5 gives
    // 0.585.
    QTest::newRow("100") << "100"
                         << "117";
    QTest::newRow("8.54700855") << "8.54700855"
                                << "10.0000000035";
    QTest::newRow("0.5") << "0.5"
                         << "0.585";
    QTest::newRow("letters") << "abc"
                             << "<none>";
    QTest::newRow("empty") << ""
                           << "<none>";
}

void TestCalculatorRules::taxRateCalculator() {
    QFETCH(QString, withoutTax);
    QTEST(priceIncludingTaxAtFixedRate(withoutTax).value_or(QStringLiteral("<none>")), "withTax");
}

void TestCalculatorRules::goodsPriceExcludingTax_data() {
    QTest::addColumn<QString>("withTax");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("withoutTax");
    // The price is divided by 1 + rate, and the decimals kept depend on the quotient: 10 / 1.17 =
    // 8.547008547… gives 8.54700855, but a five-digit quotient such as 10551.8547008547… gives
    // 10551.854701.
    QTest::newRow("117") << "117"
                         << "0.17"
                         << "100";
    QTest::newRow("10") << "10"
                        << "0.17"
                        << "8.54700855";
    QTest::newRow("5-digit quotient") << "12345.67"
                                      << "0.17"
                                      << "10551.854701";
    QTest::newRow("6-digit quotient") << "234000"
                                      << "0.17"
                                      << "200000";
    // With rate 0.13, 1 / 1.13 = 0.884955752… is shown as 0.88495575.
    QTest::newRow("rate 0.13") << "1"
                               << "0.13"
                               << "0.88495575";
    QTest::newRow("empty rate") << "117"
                                << ""
                                << "<none>";
    // A rate of -1 makes the divisor 1 + rate zero, and the result is refused, as it is for an
    // empty rate.
    QTest::newRow("rate -1") << "117"
                             << "-1"
                             << "<none>";
    QTest::newRow("letters in price") << "abc"
                                      << "0.17"
                                      << "<none>";
}

void TestCalculatorRules::goodsPriceExcludingTax() {
    QFETCH(QString, withTax);
    QFETCH(QString, rate);
    QTEST(priceExcludingTax(withTax, rate).value_or(QStringLiteral("<none>")), "withoutTax");
}

// No widgets are created here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestCalculatorRules)
#include "test_calculatorrules.moc"
