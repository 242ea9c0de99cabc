/*
 * Table-driven checks of proposeNextInvoiceNumber, where an empty expected value means no proposal
 * is made. The rows show that blanks around the number are trimmed, that short results are padded
 * to eight digits, and that values past eight digits and past the 64-bit range keep growing.
 * Letters, a decimal point, a sign and full-width digits give no proposal.
 */
#include "workbench/numberproposal.h"

#include <QTest>

class TestNumberProposal : public QObject {
    Q_OBJECT

private slots:
    void proposal_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
        QTest::newRow("plain") << QStringLiteral("00000001") << QStringLiteral("00000002");
        QTest::newRow("carry") << QStringLiteral("00000099") << QStringLiteral("00000100");
        QTest::newRow("past eight digits") << QStringLiteral("99999999") << QStringLiteral("100000000");
        QTest::newRow("longer keeps its digits")
            << QStringLiteral("123456789") << QStringLiteral("123456790");
        // 000000099 counts by its value, 99, so the proposal 100 is padded back to eight digits.
        // 123456789 keeps nine digits because its value needs them.
        QTest::newRow("surplus zeros go") << QStringLiteral("000000099") << QStringLiteral("00000100");
        QTest::newRow("short") << QStringLiteral("5") << QStringLiteral("00000006");
        QTest::newRow("blanks around") << QStringLiteral(" 00000007 ") << QStringLiteral("00000008");
        QTest::newRow("beyond 64 bits")
            << QStringLiteral("99999999999999999999999") << QStringLiteral("100000000000000000000000");
        QTest::newRow("letters") << QStringLiteral("A0001") << QString();
        QTest::newRow("decimal point") << QStringLiteral("12.5") << QString();
        QTest::newRow("sign") << QStringLiteral("-3") << QString();
        QTest::newRow("full-width digits") << QStringLiteral("１２") << QString();
    }
    void proposal() {
        QFETCH(QString, last);
        QFETCH(QString, proposed);
        QCOMPARE(proposeNextInvoiceNumber(last), proposed);
    }
};

// The test needs no windows, so QTEST_GUILESS_MAIN is enough.
QTEST_GUILESS_MAIN(TestNumberProposal)
#include "test_numberproposal.moc"
