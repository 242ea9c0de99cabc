/*
 * Tests the cipher-area generator and the 20-digit check code against two random sources.
 * ScriptedRandomSource replays given unit values and counts draws and reseeds, while
 * ClockRandomSource supplies live values. The scripted runs pin which alphabet character a value
 * picks (the floor of value times the alphabet size) and the order in which positions are filled.
 * The clock runs check only the shape and that two presses differ. generateCipher is expected to
 * reseed once, discard one draw, then draw once for each position that is not fixed.
 * generateCheckCode reseeds once and draws 20 times with no discard.
 */
#include "codes/cipher.h"
#include "codes/randomsource.h"

#include <QtTest>

using namespace hemlun;

namespace {

// A script whose first value is the one a generator must discard (it would pick ">"), followed
// by values picking the alphabet's characters in order 0, 1, 2 … for every later draw.
ScriptedRandomSource alphabetInOrder(int draws) {
    // valueForIndex returns a unit value whose floor after scaling by `length` is the given index,
    // so the script chooses characters exactly.
    const int length = int(cipherAlphabet().size());
    QList<double> values{ScriptedRandomSource::valueForIndex(length - 1, length)};
    for (int k = 0; k < draws; ++k)
        values << ScriptedRandomSource::valueForIndex(k % length, length);
    return ScriptedRandomSource(values);
}

} // namespace

class TestCipher : public QObject {
    Q_OBJECT

private slots:
    void randomCharacterPicksByFloorOfValue_data();
    void randomCharacterPicksByFloorOfValue();
    void randomCharacterOfEmptyAlphabet();
    void scriptedCipherFollowsDrawOrder_data();
    void scriptedCipherFollowsDrawOrder();
    void clockCipherShape_data();
    void clockCipherShape();
    void scriptedCheckCode();
    void clockCheckCodeShape();
    void clockSourceGivesSinglePrecisionUnitValues();
};

void TestCipher::randomCharacterPicksByFloorOfValue_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    // With 16 characters, 0.062 × 16 = 0.992 floors to index 0, and 0.0625 × 16 = 1 gives index 1.
    QTest::newRow("just below 1/16") << 0.062 << QStringLiteral("0");
    QTest::newRow("exactly 1/16") << 0.0625 << QStringLiteral("1");
    QTest::newRow("half") << 0.5 << QStringLiteral("8");
    QTest::newRow("largest float below 1") << double(1.0f - 1.0f / 16777216.0f) << QStringLiteral(">");
    // This value becomes 1 in single precision, yet the last character is expected, not an index
    // past the end.
    QTest::newRow("rounds to 1 in single precision") << 0.99999999 << QStringLiteral(">");
}

void TestCipher::randomCharacterPicksByFloorOfValue() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    ScriptedRandomSource source({value});
    QCOMPARE(randomCharacter(cipherAlphabet(), source), expected);
    // Exactly one draw is consumed per character.
    QCOMPARE(source.drawCount(), 1);
}

void TestCipher::randomCharacterOfEmptyAlphabet() {
    ScriptedRandomSource source({0.5});
    // An empty alphabet returns empty text without drawing at all.
    QCOMPARE(randomCharacter(QString(), source), QString());
    QCOMPARE(source.drawCount(), 0);
}

void TestCipher::scriptedCipherFollowsDrawOrder_data() {
    QTest::addColumn<CipherVersion>("version");
    QTest::addColumn<int>("draws");
    QTest::addColumn<QStringList>("expected");

    // Position by position, line 1 to line 4; the two fixed marks of the 84 layout take no draw,
    // so the draws after them shift by one line.
    QTest::newRow("84") << CipherVersion::V84 << 82
                        << QStringList{QStringLiteral("048-048-048-048-047/<"),
                                       QStringLiteral("159+159+159+159+158*>"),
                                       QStringLiteral("26/<26/<26/<26/<269-0"),
                                       QStringLiteral("37*>37*>37*>37*>3>>+1")};
    // The 108 layout has no fixed marks, so 4 × 27 = 108 draws fill every position.
    QTest::newRow("108") << CipherVersion::V108 << 108
                         << QStringList{QStringLiteral("048-048-048-048-048-048-048"),
                                        QStringLiteral("159+159+159+159+159+159+159"),
                                        QStringLiteral("26/<26/<26/<26/<26/<26/<26/"),
                                        QStringLiteral("37*>37*>37*>37*>37*>37*>37*")};
}

void TestCipher::scriptedCipherFollowsDrawOrder() {
    QFETCH(CipherVersion, version);
    QFETCH(int, draws);
    QFETCH(QStringList, expected);
    ScriptedRandomSource source = alphabetInOrder(draws);
    QCOMPARE(generateCipher(version, source), expected);
    // The generator reseeds once per press, and the extra draw counted is the discarded first
    // value.
    QCOMPARE(source.reseedCount(), 1);
    QCOMPARE(source.drawCount(), 1 + draws);
}

void TestCipher::clockCipherShape_data() {
    QTest::addColumn<CipherVersion>("version");
    QTest::addColumn<int>("length");
    QTest::newRow("84") << CipherVersion::V84 << 21;
    QTest::newRow("108") << CipherVersion::V108 << 27;
}

void TestCipher::clockCipherShape() {
    QFETCH(CipherVersion, version);
    QFETCH(int, length);
    ClockRandomSource source;
    const QStringList first = generateCipher(version, source);
    QCOMPARE(first.size(), 4);
    for (const QString& line : first) {
        QCOMPARE(line.size(), length);
        for (const QChar c : line)
            QVERIFY2(cipherAlphabet().contains(c), qPrintable(line));
    }
    if (version == CipherVersion::V84)
        QCOMPARE(first.at(3).mid(17, 2), QStringLiteral(">>"));
    // Every press reseeds, so two presses in a row do not repeat the cipher.
    QVERIFY(generateCipher(version, source) != first);
}

void TestCipher::scriptedCheckCode() {
    // Each value × 10 floors to one digit, 0.05 giving 0 through 0.95 giving 9. The expected
    // twenty digits repeat these ten values, so the script is replayed from its start once used
    // up.
    const QList<double> digitsInOrder{0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95};
    ScriptedRandomSource source(digitsInOrder);
    // No value is discarded: the first draw is the first digit, so the code may start with 0.
    QCOMPARE(generateCheckCode(source), QStringLiteral("01234567890123456789"));
    QCOMPARE(source.reseedCount(), 1);
    QCOMPARE(source.drawCount(), 20);
}

void TestCipher::clockCheckCodeShape() {
    ClockRandomSource source;
    const QString code = generateCheckCode(source);
    QCOMPARE(code.size(), 20);
    for (const QChar c : code)
        QVERIFY2(c >= QLatin1Char('0') && c <= QLatin1Char('9'), qPrintable(code));
    // Like the cipher, the check code reseeds on each call, so two calls in a row differ.
    QVERIFY(generateCheckCode(source) != code);
}

void TestCipher::clockSourceGivesSinglePrecisionUnitValues() {
    ClockRandomSource source;
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double value = source.nextUnit();
        QVERIFY(value >= 0.0 && value < 1.0);
        // A value that survives a round trip through float unchanged is single precision.
        QCOMPARE(double(float(value)), value);
        low = qMin(low, value);
        high = qMax(high, value);
    }
    // Across 100000 draws, the extremes must come near both ends of [0, 1), so the values cover
    // the whole range.
    QVERIFY(low < 0.001);
    QVERIFY(high > 0.999);
}

QTEST_GUILESS_MAIN(TestCipher)
#include "test_cipher.moc"
