/*
 * Tests the option string's parsing and writing: a stored comma list becomes one flag per field,
 * and writing gives one "1" or "0" per flag. roundTrip parses each row's stored text and checks
 * both the flag count and the text written back. A position the flags do not reach reads as off.
 */
#include "store/optionstring.h"

#include <QTest>

class TestOptionString : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("count");
        QTest::newRow("twelve") << "1,1,1,1,1,1,1,1,1,0,1,0"
                                << "1,1,1,1,1,1,1,1,1,0,1,0" << 12;
        QTest::newRow("fewer") << "1,0,1"
                               << "1,0,1" << 3;
        // Fields beyond twelve are kept and written back, so the count follows the stored text.
        QTest::newRow("more") << "1,1,1,1,1,1,1,1,1,0,1,0,1,1"
                              << "1,1,1,1,1,1,1,1,1,0,1,0,1,1" << 14;
        // On means "equals 1 as a number"; anything else is off and is written back as 0.
        QTest::newRow("numeric one") << " 1,1.0,01,2,x,,-1"
                                     << "1,1,1,0,0,0,0" << 7;
    }
    void roundTrip() {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        QFETCH(int, count);
        const QVector<bool> flags = options::parse(stored);
        QCOMPARE(flags.size(), count);
        QCOMPARE(options::write(flags), written);
    }

    void positionBeyondTheValueIsOff() {
        const QVector<bool> flags = options::parse(QStringLiteral("1,1,1"));
        // Index 2 is the last of three flags.
        QVERIFY(options::isOn(flags, 2));
        QVERIFY(!options::isOn(flags, options::CheckCodeOneLine));
        // A negative index reads as off rather than failing.
        QVERIFY(!options::isOn(flags, -1));
    }
};

QTEST_GUILESS_MAIN(TestOptionString)
#include "test_optionstring.moc"
