/*
 * These tests check deriveLineAmounts, which turns a price including tax, a rate and a quantity
 * into the unit price without tax, the line amount and the tax. They also cover the two line-total
 * helpers and the header totals. LadderKind::Full serves the add window and
 * LadderKind::NoFiveDigitRow the edit window, and they differ in how many digits a five-digit unit
 * price keeps. A refused line reports an Error and leaves all three values empty under either
 * ladder. Amounts and taxes are compared as text, so the rounding and decimals are tested too.
 */
#include "pricing/linederivation.h"
#include "workedexamples.h"

#include <QtTest>

using namespace hemlun;

class TestLineDerivation : public QObject {
    Q_OBJECT

private slots:
    void addWindowLines_data();
    void addWindowLines();
    void editWindowLines_data();
    void editWindowLines();
    void refusesUnusableOperands_data();
    void refusesUnusableOperands();
    void editTotalNeedsNumbers();
    void headerTotals();
};

void TestLineDerivation::addWindowLines_data() {
    workedexamples::addLineEntryColumnsAndRows();
    // The amount is the product of the cut price 8.54700855 (854700.855 → .86), not of the
    // exact quotient (854700.854… → .85).
    QTest::newRow("product of cut price") << "10"
                                          << "0.17"
                                          << "100000"
                                          << "8.54700855"
                                          << "854700.86"
                                          << "145299.15"
                                          << "1000000";
    // Surrounding blanks are trimmed: 117 / 1.17 = 100, shown with eight decimals; amount 1000.00,
    // tax 170.00; and the add-window total 1170 has no fixed decimals.
    QTest::newRow("operands with blanks") << " 117 "
                                          << "0.17 "
                                          << " 10"
                                          << "100.00000000"
                                          << "1000.00"
                                          << "170.00"
                                          << "1170";
}

void TestLineDerivation::addWindowLines() {
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, quantity);

    const LineDerivation line = deriveLineAmounts({price, rate, quantity}, LadderKind::Full);
    QVERIFY(line.ok());
    QTEST(line.values.unitPrice, "unitPrice");
    QTEST(line.values.amount, "amount");
    QTEST(line.values.tax, "tax");
    QTEST(lineTotalWithTax(price, quantity).value_or(QStringLiteral("<none>")), "total");
}

void TestLineDerivation::editWindowLines_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unitPrice");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("total");

    // The edit window's total has two fixed decimals, 1170.00, where the add window shows 1170.
    QTest::newRow("117") << "117"
                         << "0.17"
                         << "10"
                         << "100.00000000"
                         << "1000.00"
                         << "170.00"
                         << "1170.00";
    // Without the 5-digit row the price keeps its 15 significant digits.
    QTest::newRow("5-digit price") << "12345.67"
                                   << "0.17"
                                   << "2"
                                   << "10551.8547008547"
                                   << "21103.71"
                                   << "3587.63"
                                   << "24691.34";
    // An empty quantity counts as 1: amount 8.55, tax 8.55 × 0.17 = 1.4535 → 1.45, total 10.00.
    QTest::newRow("no quantity") << "10"
                                 << "0.17"
                                 << ""
                                 << "8.54700855"
                                 << "8.55"
                                 << "1.45"
                                 << "10.00";
}

void TestLineDerivation::editWindowLines() {
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, quantity);

    const LineDerivation line = deriveLineAmounts({price, rate, quantity}, LadderKind::NoFiveDigitRow);
    QVERIFY(line.ok());
    QTEST(line.values.unitPrice, "unitPrice");
    QTEST(line.values.amount, "amount");
    QTEST(line.values.tax, "tax");
    QTEST(lineTotalWithTaxFixed(price, quantity).value_or(QStringLiteral("<none>")), "total");
}

void TestLineDerivation::refusesUnusableOperands_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<LineDerivation::Error>("error");

    using Error = LineDerivation::Error;
    QTest::newRow("empty price") << ""
                                 << "0.17"
                                 << "1" << Error::PriceNotNumeric;
    QTest::newRow("letters in price") << "12a"
                                      << "0.17"
                                      << "1" << Error::PriceNotNumeric;
    QTest::newRow("empty rate") << "10"
                                << ""
                                << "1" << Error::RateNotNumeric;
    // A percent sign makes the rate non-numeric; only a decimal fraction such as 0.17 is taken.
    QTest::newRow("percent rate") << "10"
                                  << "17%"
                                  << "1" << Error::RateNotNumeric;
    QTest::newRow("letters in quantity") << "10"
                                         << "0.17"
                                         << "x" << Error::QuantityNotNumeric;
    // A quantity of only blanks is refused, unlike the empty quantity that the edit rows accept as
    // 1.
    QTest::newRow("blank quantity") << "10"
                                    << "0.17"
                                    << " " << Error::QuantityNotNumeric;
    // A rate of -1 would make the divisor 1 + rate zero, so it has its own error.
    QTest::newRow("rate -1") << "10"
                             << "-1"
                             << "1" << Error::RateMinusOne;
    // 1e308 / (1 - 0.9) exceeds the largest double, which yields OutOfRange rather than an
    // infinite price.
    QTest::newRow("overflow") << "1e308"
                              << "-0.9"
                              << "1" << Error::OutOfRange;
}

void TestLineDerivation::refusesUnusableOperands() {
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, quantity);
    QFETCH(LineDerivation::Error, error);

    // Every row is run under both ladders, which must refuse it with the same error.
    for (const LadderKind kind : {LadderKind::Full, LadderKind::NoFiveDigitRow}) {
        const LineDerivation line = deriveLineAmounts({price, rate, quantity}, kind);
        QCOMPARE(line.error, error);
        QVERIFY(line.values.unitPrice.isEmpty() && line.values.amount.isEmpty() && line.values.tax.isEmpty());
    }
}

void TestLineDerivation::editTotalNeedsNumbers() {
    // The fixed total refuses an empty or non-numeric price, whatever the quantity.
    QVERIFY(!lineTotalWithTaxFixed(QString(), QString()));
    QVERIFY(!lineTotalWithTaxFixed(QStringLiteral("abc"), QString()));
    QVERIFY(!lineTotalWithTaxFixed(QStringLiteral("10"), QStringLiteral("x")));
    // A non-numeric quantity is refused by both total helpers.
    QVERIFY(!lineTotalWithTax(QStringLiteral("10"), QStringLiteral("x")));
    // Without a quantity the add window stores the price text exactly as typed.
    QCOMPARE(lineTotalWithTax(QStringLiteral("10.50"), QString()), QStringLiteral("10.50"));
}

void TestLineDerivation::headerTotals() {
    // Lines of 1000.00/170.00 and 25.64/4.36, summed as the database sums them.
    const double amounts = toNumber(QStringLiteral("1000.00")) + toNumber(QStringLiteral("25.64"));
    const double taxes = toNumber(QStringLiteral("170.00")) + toNumber(QStringLiteral("4.36"));
    const HeaderTotals totals = hemlun::headerTotals(amounts, taxes);
    QCOMPARE(totals.amountWithoutTax, QStringLiteral("1025.64"));
    QCOMPARE(totals.totalTax, QStringLiteral("174.36"));
    // The grand total is amount plus tax, 1025.64 + 174.36 = 1200, shown without decimals even
    // though the sum of two doubles need not be exactly 1200.
    QCOMPARE(totals.totalAmount, QStringLiteral("1200"));

    const HeaderTotals none = hemlun::headerTotals(0, 0);
    // Zero sums give "0" with no decimals.
    QCOMPARE(none.totalAmount, QStringLiteral("0"));
}

// Only pure functions are tested, so no GUI application is created.
QTEST_GUILESS_MAIN(TestLineDerivation)
#include "test_linederivation.moc"
