#pragma once

// The worked examples of the line arithmetic and the reverse calculator, in one place: the rules'
// tests and the windows' tests both run them.

#include <QtTest>

namespace workedexamples {

// 含税单价, 税率, 数量 as typed → 单价, 金额, 税额 as shown and 含税总额 as the add window writes it.
inline void addLineEntryColumnsAndRows() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unitPrice");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("total");
    const char* rows[][8] = {
        {"117", "117", "0.17", "10", "100.00000000", "1000.00", "170.00", "1170"},
        {"10 x 3", "10", "0.17", "3", "8.54700855", "25.64", "4.36", "30"},
        {"no quantity", "10", "0.17", "", "8.54700855", "8.55", "1.45", "10"},
        {"price below 1, rate 0.13", "1", "0.13", "7", "0.88495575", "6.19", "0.81", "7"},
        {"99.9, rate 0.06", "99.9", "0.06", "3", "94.24528302", "282.74", "16.96", "299.7"},
        {"5-digit price", "12345.67", "0.17", "2", "10551.854701", "21103.71", "3587.63", "24691.34"},
        {"6-digit price", "234000", "0.17", "1", "200000", "200000.00", "34000.00", "234000"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]) << QString::fromUtf8(r[3])
                            << QString::fromUtf8(r[4]) << QString::fromUtf8(r[5]) << QString::fromUtf8(r[6])
                            << QString::fromUtf8(r[7]);
}

// 总金额, 数量 → 含税单价, 不含税单价 of the reverse calculator.
inline void addReverseCalculatorColumnsAndRows() {
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("withTax");
    QTest::addColumn<QString>("withoutTax");
    const char* rows[][5] = {
        {"234 / 2", "234", "2", "117", "100"},
        // The price without tax comes from the exact quotient, not from its 15-digit text.
        {"100 / 3", "100", "3", "33.3333333333333", "28.49002849"},
        {"1000 / 7", "1000", "7", "142.857142857143", "122.1001221"},
        {"10 / 1", "10", "1", "10", "8.54700855"},
        {"58500 / 5", "58500", "5", "11700", "10000"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]) << QString::fromUtf8(r[3])
                            << QString::fromUtf8(r[4]);
}

} // namespace workedexamples
