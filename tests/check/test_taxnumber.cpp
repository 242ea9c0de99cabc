// The taxpayer-number check: unified social credit codes (their check character computed
// independently of the program) and the older 15-, 17- and 20-character numbers.
#include "check/taxnumber.h"

#include <QTest>

using taxnumber::Problem;
// Registers Problem with Qt's meta-type system so that QTest::addColumn<Problem> and QFETCH can
// carry it in the data table.
Q_DECLARE_METATYPE(taxnumber::Problem)

class TestTaxNumber : public QObject {
    Q_OBJECT

private slots:
    // Builds the table that check() runs once per row. Each row pairs a raw input string with the
    // Problem the check is expected to return, and Problem::None means the input is accepted.
    void check_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<Problem>("expected");
        // Valid codes: enterprises, a sole trader, an institution, a social organisation; the
        // check character 0 and the highest one, Y.
        QTest::newRow("enterprise, Fuzhou") << "91350100M000100Y43" << Problem::None;
        QTest::newRow("enterprise, Beijing") << "91110000100017643K" << Problem::None;
        QTest::newRow("enterprise, Shenzhen") << "91440300MA5DC12341" << Problem::None;
        QTest::newRow("sole trader") << "92310115MA1K3ABCDJ" << Problem::None;
        QTest::newRow("institution, check X") << "12100000400000123X" << Problem::None;
        QTest::newRow("social organisation") << "51110000500000012J" << Problem::None;
        QTest::newRow("check character 0") << "914401010000000140" << Problem::None;
        QTest::newRow("check character Y") << "91440101000000004Y" << Problem::None;
        // Blanks at both ends are expected to be ignored. A blank inside the number is refused as
        // ForbiddenCode (see "blank inside"), so trimming applies only at the ends.
        QTest::newRow("blanks around") << " 91350100M000100Y43 " << Problem::None;
        // An empty number and a lone blank both expect None, so an absent number is not treated as
        // a problem.
        QTest::newRow("empty") << "" << Problem::None;
        QTest::newRow("the blank the party windows ask for") << " " << Problem::None;

        // Typos a check character catches.
        QTest::newRow("last character off by one") << "91350100M000100Y44" << Problem::WrongCheck;
        // Swapping the neighbours "12" to "21" keeps the same characters but changes the check, so
        // the check character must weigh each character by its position.
        QTest::newRow("two neighbours swapped") << "91440300MA5DC21341" << Problem::WrongCheck;
        QTest::newRow("one digit mistyped") << "91350100M000010Y43" << Problem::WrongCheck;
        QTest::newRow("check character 0 typed as another") << "914401010000000141" << Problem::WrongCheck;

        // Characters the code does not use.
        QTest::newRow("letter I") << "91350100MI00100Y43" << Problem::ForbiddenCode;
        // These rows change one character of a valid code into a character outside the set. They
        // expect ForbiddenCode rather than WrongCheck, so the character set is reported ahead of
        // the check character.
        QTest::newRow("letter O for zero") << "91350100MO00100Y43" << Problem::ForbiddenCode;
        QTest::newRow("letter Z") << "91350100MZ00100Y43" << Problem::ForbiddenCode;
        QTest::newRow("letter S") << "91350100MS00100Y43" << Problem::ForbiddenCode;
        QTest::newRow("letter V") << "91350100MV00100Y43" << Problem::ForbiddenCode;
        // In an 18-character code, lower case and full-width digits are both outside the set. No
        // case folding or width folding is expected.
        QTest::newRow("lower case") << "91350100m000100y43" << Problem::ForbiddenCode;
        QTest::newRow("full-width digits") << "９１３５０１００M000100Y43" << Problem::ForbiddenCode;
        QTest::newRow("blank inside") << "91350100M 00100Y43" << Problem::ForbiddenCode;

        // Lengths.
        QTest::newRow("one character short of a code")
            << "91350100M000100Y4" << Problem::None; // 17: an older number
        // Only 15, 17, 18 and 20 characters are accepted. Lengths 16, 19, 9 and 21 each give
        // WrongLength.
        QTest::newRow("16 characters") << "91350100M000100Y" << Problem::WrongLength;
        QTest::newRow("19 characters") << "91350100M000100Y430" << Problem::WrongLength;
        QTest::newRow("organisation code only") << "M000100Y4" << Problem::WrongLength;
        QTest::newRow("21 characters") << "440301198001011234X00" << Problem::WrongLength;

        // Older taxpayer numbers: digits and capital letters, no check character.
        QTest::newRow("15 digits") << "440301123456789" << Problem::None;
        QTest::newRow("15 with a letter") << "44030179881234X" << Problem::None;
        QTest::newRow("17 characters") << "44030112345678901" << Problem::None;
        QTest::newRow("20 characters") << "440301198001011234X0" << Problem::None;
        QTest::newRow("15 with I and O (no code set applies)") << "4403017988IO34X" << Problem::None;
        // The same lower-case letter gives NotDigitsCapitals at 15 characters but ForbiddenCode at
        // 18, so the Problem reported depends on the length first.
        QTest::newRow("15 in lower case") << "44030179881234x" << Problem::NotDigitsCapitals;
        QTest::newRow("15 with a hyphen") << "4403017988-1234" << Problem::NotDigitsCapitals;
        QTest::newRow("20 with a Chinese character") << "440301198001011234号0" << Problem::NotDigitsCapitals;
    }
    void check() {
        // The names and types in QFETCH must match the addColumn declarations above, or the test
        // fails at run time.
        QFETCH(QString, number);
        QFETCH(Problem, expected);
        QCOMPARE(taxnumber::check(number), expected);
    }

    // problemText takes both the Problem and the number. The ForbiddenCode message quotes the
    // offending character, and the WrongLength message states the length found.
    void reasons() {
        QCOMPARE(taxnumber::problemText(Problem::WrongCheck, QStringLiteral("91350100M000100Y44")),
                 QStringLiteral("校验位不正确"));
        QCOMPARE(taxnumber::problemText(Problem::ForbiddenCode, QStringLiteral("91350100MO00100Y43")),
                 QStringLiteral("含有统一社会信用代码不用的字符“O”"));
        // The input has a blank at each end yet is reported as 16 characters, so the length is
        // counted after trimming.
        QCOMPARE(taxnumber::problemText(Problem::WrongLength, QStringLiteral(" 91350100M000100Y ")),
                 QStringLiteral("为16位，应为15、17、18或20位"));
        QCOMPARE(taxnumber::problemText(Problem::NotDigitsCapitals, QStringLiteral("44030179881234x")),
                 QStringLiteral("只能由数字和大写字母组成"));
        // kWarning is a fixed text and is compared verbatim.
        QCOMPARE(taxnumber::kWarning, QStringLiteral("纳税人识别号校验位不正确，请核对"));
    }
};

// QTEST_APPLESS_MAIN runs the slots without constructing a QCoreApplication.
QTEST_APPLESS_MAIN(TestTaxNumber)
#include "test_taxnumber.moc"
