/*
 * Checks parseOptionString, optionStringOf and isOn from printing. Parsing keeps one flag per
 * comma-separated field, whether there are fewer or more than twelve. Writing back gives 1 or 0
 * per flag. isOn treats any position outside the parsed flags as off.
 */
#include "printing/printoptions.h"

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
        const printing::PrintFlags flags = printing::parseOptionString(stored);
        QCOMPARE(flags.size(), count);
        QCOMPARE(printing::optionStringOf(flags), written);
    }

    void positionBeyondTheValueIsOff() {
        const printing::PrintFlags flags = printing::parseOptionString(QStringLiteral("1,1,1"));
        QVERIFY(printing::isOn(flags, 2));
        // "1,1,1" parses to three flags, so OptCheckCodeOneLine falls beyond them and is off, and
        // so is -1.
        QVERIFY(!printing::isOn(flags, printing::OptCheckCodeOneLine));
        QVERIFY(!printing::isOn(flags, -1));
    }
};

QTEST_GUILESS_MAIN(TestOptionString)
#include "test_printoptionstring.moc"
