// The workbook writer: what it writes reads back exactly through the program's own sheet reader,
// and a workbook it cannot finish never replaces the target.
#include "../browser/readback.h"
#include "exchange/sheetxml.h"
#include "exchange/workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Kind = WorkbookWriter::Kind;
using Cell = WorkbookWriter::Cell;

// All tests write into one temporary folder, which lives as long as the test object.
class TestWorkbookWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString out(const QString& name) const { return m_dir.filePath(name); }

    // One text cell written and read back.
    QString roundTrip(const QString& text) {
        // Writes a one-column sheet whose heading 文字 is row 0 and whose text is row 1, then
        // returns read-back row 1, such as "S:text". If open or commit fails, a marker string is
        // returned instead, so the failed comparison shows where the writer stopped.
        const QString path = out(QStringLiteral("text.xlsx"));
        WorkbookWriter writer(path);
        if (!writer.open())
            return QStringLiteral("<not opened>");
        const int sheet = writer.addSheet(QStringLiteral("表"), {{QStringLiteral("文字"), Kind::Text, 12}});
        writer.writeRow(sheet, {text});
        if (!writer.commit())
            return QStringLiteral("<not committed>");
        // value(1) gives an empty string when the sheet reads back with no row under the heading.
        return readback::rows(path, QStringLiteral("表")).value(1);
    }

private slots:
    void textsReadBackAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("A&B <c> \"d\" 'e'");
        QTest::newRow("looks like an escape") << QStringLiteral("x_x0041_y _x005F_ _x12_ _xZZZZ_");
        QTest::newRow("line breaks") << QStringLiteral("一\r\n二\n三\r四");
        QTest::newRow("blanks around") << QStringLiteral("  中间 \t");
        // Control characters and U+FFFE must come back unchanged, not dropped.
        QTest::newRow("control characters")
            << QString(QChar(1)) + QStringLiteral("甲") + QChar(0x1F) + QChar(0xFFFE);
        QTest::newRow("beyond the basic plane") << QStringLiteral("𠀀𝄞😀");
        QTest::newRow("Chinese") << QStringLiteral("北京市海淀区（分店）：１２３");
    }
    void textsReadBackAsWritten() {
        QFETCH(QString, text);
        QCOMPARE(roundTrip(text), QStringLiteral("S:") + text);
    }

    void aLoneSurrogateAndAnOverlongText() {
        // A lone high surrogate is not valid text and comes back as U+FFFD. A text ten characters
        // over kMaxCellText comes back cut to exactly kMaxCellText.
        QCOMPARE(roundTrip(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")),
                 QStringLiteral("S:a") + QChar(0xFFFD) + QStringLiteral("b"));
        const QString longText(WorkbookWriter::kMaxCellText + 10, QLatin1Char('x'));
        QCOMPARE(roundTrip(longText), QStringLiteral("S:") + longText.left(WorkbookWriter::kMaxCellText));
    }

    // Numbers, dates and gaps in one sheet: each cell where it was written, as the kind it was written.
    void cellsOfEveryKindStandWhereWritten() {
        const QString path = out(QStringLiteral("kinds.xlsx"));
        WorkbookWriter writer(path);
        QVERIFY(writer.open().ok());
        // Each column is given a name, a kind and a width in characters; addSheet returns the
        // index that writeRow takes.
        const int sheet = writer.addSheet(QStringLiteral("数据"), {{QStringLiteral("文字"), Kind::Text, 12},
                                                                   {QStringLiteral("数"), Kind::Number, 10},
                                                                   {QStringLiteral("金额"), Kind::Money, 16},
                                                                   {QStringLiteral("日期"), Kind::Date, 12}});
        // The decimal "-12.50" reads back as -12.5, and 1/3 reads back as 0.333333333333333,
        // fifteen significant digits.
        writer.writeRow(sheet, {QStringLiteral("甲"), WorkbookWriter::Decimal{QStringLiteral("-12.50")},
                                1.0 / 3, QDate(2026, 1, 2)});
        writer.writeRow(sheet,
                        {Cell(), Cell(), WorkbookWriter::Decimal{QStringLiteral("100")}, QDate(1900, 3, 1)});
        // A null QString reads back as an empty cell, and 1e21 reads back with all its 22 digits.
        writer.writeRow(sheet, {QString(), 1e21, Cell(), QDate(1900, 2, 28)});
        // A date before 1900 comes back as text, while 1900-02-28 and 1900-03-01 come back as
        // dates.
        writer.writeRow(sheet, {QStringLiteral("乙"), Cell(), Cell(), QDate(1899, 12, 31)});
        writer.writeRow(sheet, {});
        writer.writeRow(sheet, {QStringLiteral("最后")});
        QVERIFY(writer.commit().ok());
        // The row written with {} has no entry in the read-back list, so 最后 follows directly after
        // 乙.
        QCOMPARE(readback::rows(path, QStringLiteral("数据")),
                 (QStringList{"S:文字|S:数|S:金额|S:日期", "S:甲|N:-12.5|N:0.333333333333333|D:2026-01-02",
                              "E:|E:|N:100|D:1900-03-01", "E:|N:1000000000000000000000|E:|D:1900-02-28",
                              "S:乙|E:|E:|S:1899-12-31", "S:最后"}));
    }

    void sheetsFollowOneAnother() {
        const QString path = out(QStringLiteral("two.xlsx"));
        WorkbookWriter writer(path);
        QVERIFY(writer.open().ok());
        const int first = writer.addSheet(QStringLiteral("一"), {{QStringLiteral("A"), Kind::Text, 8}});
        const int second = writer.addSheet(QStringLiteral("二"), {{QStringLiteral("B"), Kind::Text, 8}});
        // A sheet that is given no rows still reads back with its heading.
        const int empty = writer.addSheet(QStringLiteral("三"), {{QStringLiteral("C"), Kind::Text, 8}});
        writer.writeRow(first, {QStringLiteral("1")});
        writer.writeRow(second, {QStringLiteral("2")});
        QVERIFY(writer.commit().ok());
        QCOMPARE(readback::rows(path, QStringLiteral("一")), (QStringList{"S:A", "S:1"}));
        QCOMPARE(readback::rows(path, QStringLiteral("二")), (QStringList{"S:B", "S:2"}));
        QCOMPARE(readback::rows(path, QStringLiteral("三")), QStringList{"S:C"});
        Q_UNUSED(empty);
    }

    // A row for a sheet already finished, or a name Excel refuses, fails the workbook; the target
    // keeps what it held.
    void aWorkbookThatCannotBeFinishedLeavesTheTarget_data() {
        // Each row's value is either one of the modes handled below or a sheet name that addSheet
        // must refuse.
        QTest::addColumn<QString>("how");
        QTest::newRow("back to a finished sheet") << QStringLiteral("back");
        QTest::newRow("back to an earlier sheet not yet written") << QStringLiteral("earlier");
        QTest::newRow("a name with a slash") << QStringLiteral("一/二");
        QTest::newRow("a name over 31 characters") << QString(32, QLatin1Char('x'));
        // "sheet" clashes with "Sheet", which the test adds first.
        QTest::newRow("a name taken in other letter case") << QStringLiteral("sheet");
        QTest::newRow("dropped before commit") << QStringLiteral("dropped");
    }
    void aWorkbookThatCannotBeFinishedLeavesTheTarget() {
        QFETCH(QString, how);
        const QString path = out(QStringLiteral("kept.xlsx"));
        {
            // The target already holds known bytes, which must still be there after the failed
            // workbook.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier content");
        }
        {
            WorkbookWriter writer(path);
            QVERIFY(writer.open().ok());
            const int first =
                writer.addSheet(QStringLiteral("Sheet"), {{QStringLiteral("A"), Kind::Text, 8}});
            // Writing to the first sheet, then the second, then the first again returns to a sheet
            // already left.
            if (how == u"back") {
                const int second =
                    writer.addSheet(QStringLiteral("二"), {{QStringLiteral("B"), Kind::Text, 8}});
                writer.writeRow(first, {QStringLiteral("1")});
                writer.writeRow(second, {QStringLiteral("2")});
                writer.writeRow(first, {QStringLiteral("3")});
            } else if (how == u"earlier") {
                // Writing to the second sheet before the first also fails, because sheets are
                // written in the order they were added.
                const int second =
                    writer.addSheet(QStringLiteral("二"), {{QStringLiteral("B"), Kind::Text, 8}});
                writer.writeRow(second, {QStringLiteral("2")});
                writer.writeRow(first, {QStringLiteral("1")});
                writer.writeRow(second, {QStringLiteral("3")});
            } else if (how != u"dropped") {
                // A refused name yields -1 instead of a sheet index.
                QCOMPARE(writer.addSheet(how, {{QStringLiteral("B"), Kind::Text, 8}}), -1);
            }
            // In "dropped", the writer is destroyed without commit; every other mode must fail its
            // commit.
            if (how != u"dropped")
                QVERIFY(!writer.commit().ok());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier content"));
        // Apart from the target itself, no file whose name starts with kept.xlsx is left behind,
        // hidden files included.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.xlsx*")}, QDir::Files | QDir::Hidden),
                 QStringList{"kept.xlsx"});
    }

    // Excel's last row takes a row; one more refuses the workbook, in words the operator reads.
    void aSheetStopsAtExcelsLastRow() {
        const QString path = out(QStringLiteral("rows.xlsx"));
        // The first pass fills the sheet to the limit and commits. The second pass writes one row
        // more and fails, leaving the first pass's file in place, which is why the final read
        // finds kMaxRows rows.
        for (const bool beyond : {false, true}) {
            WorkbookWriter writer(path);
            QVERIFY(writer.open().ok());
            const int sheet =
                writer.addSheet(QStringLiteral("行"), {{QStringLiteral("数"), Kind::Number, 8}});
            // The heading takes one row, so kMaxRows - 1 data rows fill the sheet exactly.
            const qint64 rows = WorkbookWriter::kMaxRows - 1 + (beyond ? 1 : 0); // below the heading row
            for (qint64 r = 0; r < rows; ++r)
                writer.writeRow(sheet, {1.0});
            const Status committed = writer.commit();
            QCOMPARE(committed.ok(), !beyond);
            if (beyond)
                QCOMPARE(committed.error(),
                         QStringLiteral("工作表“行”的行数超过了Excel的上限（1048576行），未写入。"));
        }
        QCOMPARE(readback::rows(path, QStringLiteral("行")).size(), int(WorkbookWriter::kMaxRows));
    }

    // Only a plain decimal is written as it stands; anything else would make the cell unreadable.
    void plainDecimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        // Plain means an optional minus sign and ASCII digits with no leading zero, unless the
        // integer part is a single 0, followed by an optional point with digits after it. So "-0"
        // passes, while "007", ".5", "5." and full-width digits fail.
        const QList<std::pair<const char*, bool>> cases = {
            {"0", true},      {"-0", true},   {"12", true},     {"-12.50", true}, {"0.001", true},
            {"", false},      {"-", false},   {"007", false},   {"00.5", false},  {".5", false},
            {"5.", false},    {"+5", false},  {" 5", false},    {"5 ", false},    {"1e5", false},
            {"1,000", false}, {"--5", false}, {"1.2.3", false}, {"0x10", false},  {"１２", false}};
        for (const auto& [text, plain] : cases)
            QTest::newRow(*text ? text : "empty") << QString::fromUtf8(text) << plain;
    }
    void plainDecimals() {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        QCOMPARE(sheetxml::isPlainDecimal(text), plain);
    }

    void columnLettersAndWidths() {
        // Letters count in base 26 without a zero digit: 0 to 25 are A to Z, 26 is AA, and 701 =
        // 26 + 26×26 − 1 is ZZ, so 702 starts AAA.
        QCOMPARE(sheetxml::columnLetters(0), QByteArray("A"));
        QCOMPARE(sheetxml::columnLetters(25), QByteArray("Z"));
        QCOMPARE(sheetxml::columnLetters(26), QByteArray("AA"));
        QCOMPARE(sheetxml::columnLetters(701), QByteArray("ZZ"));
        QCOMPARE(sheetxml::columnLetters(702), QByteArray("AAA"));
        // As Excel stores what the operator sets: 12 characters are kept as 12.7109375.
        QCOMPARE(sheetxml::fileWidth(12), 12.7109375);
        // Both widths are the set width plus 0.7109375.
        QCOMPARE(sheetxml::fileWidth(8), 8.7109375);
    }
};

QTEST_MAIN(TestWorkbookWriter)
#include "test_workbookwriter.moc"
