// The sheet reader process and its client: cells as the import receives them, and every way a
// workbook or the reader can go wrong ends in a message, never a crash or a shorter table.

#include "../support/rawworkbook.h"
#include "exchange/sheet/sheetprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixtures live in the exchange folder under HEMLUN_TEST_DATA, a path the build supplies.
QString fixture(const QString& name) {
    return QStringLiteral(HEMLUN_TEST_DATA "/exchange/") + name;
}

// Only the reader program is set, so timeout and output limit keep their defaults; boundsTheReader
// builds its own options with both set.
sheet::ReaderOptions reader() {
    sheet::ReaderOptions options;
    options.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    return options;
}

// "S:text|N:12|E:" per row, prefixed by the row number.
QStringList rowsOf(const sheet::Table& table) {
    // Each kind is printed as its character value. For example, row 3 holding an empty cell and
    // the text "x" becomes "3 E:|S:x". An empty table gives an empty list.
    QStringList rows;
    for (const sheet::Row& row : table.rows) {
        QStringList cells;
        for (const sheet::Cell& cell : row.cells)
            cells << QChar::fromLatin1(char(cell.kind)) + QLatin1Char(':') + cell.text;
        rows << QString::number(row.number) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The frame the reader would send for these rows.
QByteArray frameOf(const QVector<QPair<int, QVector<QPair<sheet::Cell::Kind, std::string>>>>& rows) {
    // The frame is the "HSHEET2\n" header, then each row as FrameWriter::appendRow writes it, then
    // 'Z' and the row count in four bytes, low byte first. Two rows therefore end in 'Z' 02 00 00
    // 00.
    std::string frame = "HSHEET2\n";
    for (const auto& [number, cells] : rows) {
        std::vector<sheet::RawCell> raw;
        for (const auto& [kind, text] : cells)
            raw.push_back({kind, text});
        sheet::FrameWriter::appendRow(frame, number, raw, raw.size());
    }
    frame += 'Z';
    for (int i = 0; i < 4; ++i)
        frame += char((rows.size() >> (8 * i)) & 0xFF);
    return QByteArray::fromStdString(frame);
}

// A stand-in reader: a shell script doing what a broken reader would.
QString script(const QTemporaryDir& dir, const QString& body) {
    // The script starts with a shell line and is made executable by its owner, so the client can
    // launch it as the reader program. Its body is appended unchanged.
    const QString path = dir.filePath(QStringLiteral("reader.sh"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Declaring the metatype lets a QVector of rawworkbook sheets serve as a QTest data column.
Q_DECLARE_METATYPE(QVector<rawworkbook::Sheet>)

class TestSheetReader : public QObject {
    Q_OBJECT
private slots:
    void readsCells_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QStringList>("rows");

        // These expected rows are shared by the buyer workbooks: the heading, then rows with text,
        // empty and numeric cells.
        const QStringList buyers = {
            QStringLiteral("1 S:G_名称|S:G_识别号|S:G_地址电话|S:G_开户行"),
            QStringLiteral("2 S:南京青禾文具有限公司|S:320100000000001|S:南京市 025-1234|S:工商银行"),
            QStringLiteral("3 S:O'Brien 商行|E:|S:|S:农业银行 6228"),
            QStringLiteral("4 S:数字单元|N:12|N:0.13|N:1234567890123"),
        };
        QStringList xlsBuyers = buyers;
        // In the .xls copy, the empty-text cell of row 3 reads as an empty cell rather than as
        // empty text.
        xlsBuyers[2] = QStringLiteral("3 S:O'Brien 商行|E:|E:|S:农业银行 6228"); // .xls keeps no empty text
        QTest::newRow("xls") << "buyers.xls"
                             << "Sheet1" << xlsBuyers;
        // The .xlsx workbook has a fifth row holding booleans, an empty cell and a trailing text.
        QTest::newRow("xlsx shared strings, rich text, booleans")
            << "buyers.xlsx"
            << "Sheet1" << (QStringList(buyers) << QStringLiteral("5 B:TRUE|B:FALSE|E:|S:末尾"));
        QTest::newRow("xlsx inline strings") << "buyers-inline.xlsx"
                                             << "Sheet1" << buyers;
        // A workbook holding only the heading yields that one row, not an error.
        QTest::newRow("heading only") << "heading-only.xls"
                                      << "Sheet1" << buyers.mid(0, 1);
        QTest::newRow("xls date cell")
            << "invoices.xls"
            << "开出商品明细"
            << QStringList{
                   QStringLiteral("1 "
                                  "S:发票号|S:商品名称|S:规格型号|S:单位|S:数量|S:单价|S:含税单价|S:金额|S:"
                                  "税率|S:税额|S:含税总额"),
                   QStringLiteral(
                       "2 S:00000001|S:*文具*纸{A4}|S:70g|S:包|N:2|N:50|N:56.5|N:100|N:0.13|N:13|N:113")};
        // The requested name "Sheet1" still finds a sheet stored in another letter case and with
        // blanks around it.
        QTest::newRow("xls sheet name in another case, with blanks") << "buyers-sheetname.xls"
                                                                     << "Sheet1" << xlsBuyers;
        QTest::newRow("xlsx sheet name in another case, with blanks") << "buyers-sheetname.xlsx"
                                                                      << "Sheet1" << buyers;
        QTest::newRow("xlsx escapes")
            << "escapes.xlsx"
            << "Sheet1" << QStringList{QStringLiteral("1 S:x_y|S:a\rb|S:_x000D_|S:中")};
        // Dates come back as kind D in year-month-day form, whether the cell uses a built-in or a
        // custom date format.
        QTest::newRow("xlsx dates, built-in and custom formats")
            << "invoices.xlsx"
            << "日期" << QStringList{"1 S:d", "2 D:2026-03-09", "3 D:2026-03-10"};
    }
    void readsCells() {
        QFETCH(QString, file);
        QFETCH(QString, sheetName);
        QFETCH(QStringList, rows);
        // readSheet runs the reader program on the fixture; if it fails, its error text is printed
        // with the failed check.
        const Result<sheet::Table> table = sheet::readSheet(fixture(file), sheetName, reader());
        QVERIFY2(table.ok(), qPrintable(table.error()));
        QCOMPARE(rowsOf(*table), rows);
    }

    void readsInvoiceHeaderDate() {
        // Row index 1 is the first row under the heading. In both formats it must have 14 cells,
        // the third must be a date, and the last must keep its apostrophe.
        for (const QString& file : {QStringLiteral("invoices.xls"), QStringLiteral("invoices.xlsx")}) {
            const Result<sheet::Table> table =
                sheet::readSheet(fixture(file), QStringLiteral("主信息"), reader());
            QVERIFY2(table.ok(), qPrintable(table.error()));
            QCOMPARE(table->rows.size(), 3);
            QCOMPARE(table->rows[1].cells.size(), 14);
            QCOMPARE(table->rows[1].cells[2].kind, sheet::Cell::Kind::Date);
            QCOMPARE(table->rows[1].cells[2].text, QStringLiteral("2026-03-09"));
            QCOMPARE(table->rows[1].cells[13].text, QStringLiteral("备注'一"));
        }
    }

    void listsSheets() {
        const QStringList expected{QStringLiteral("主信息"), QStringLiteral("开出商品明细")};
        // Names come back in workbook order; only the .xlsx fixture has the third sheet 日期.
        QCOMPARE(*sheet::sheetNames(fixture(QStringLiteral("invoices.xls")), reader()), expected);
        QCOMPARE(*sheet::sheetNames(fixture(QStringLiteral("invoices.xlsx")), reader()),
                 QStringList(expected) << QStringLiteral("日期"));
    }

    // Unlike readsCells, the file column holds full paths, so one row can name the data folder
    // itself.
    void refusesBrokenWorkbooks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated xls") << fixture("truncated.xls") << "Sheet1"
                                       << "（文件已损坏：不是完整的XLS工作簿）";
        QTest::newRow("random bytes") << fixture("random.xls") << "Sheet1"
                                      << "（不是XLS或XLSX工作簿）";
        QTest::newRow("truncated xlsx") << fixture("truncated.xlsx") << "Sheet1"
                                        << "（文件已损坏：压缩包不完整）";
        // What the file is, rather than what a library made of it.
        QTest::newRow("xls with a password") << fixture("password.xls") << "Sheet1"
                                             << "（文件受密码保护）";
        QTest::newRow("xlsx with a password") << fixture("password.xlsx") << "Sheet1"
                                              << "（文件受密码保护）";
        QTest::newRow("web page named .xls") << fixture("page.xls") << "Sheet1"
                                             << "（这是CSV/HTML文件，请另存为XLS或XLSX）";
        QTest::newRow("csv named .xls") << fixture("table.xls") << "Sheet1"
                                        << "（这是CSV/HTML文件，请另存为XLS或XLSX）";
        QTest::newRow("sheet declared past 2 GB") << fixture("bomb.xlsx") << "Sheet1"
                                                  << "（工作簿过大）";
        QTest::newRow("missing sheet") << fixture("buyers.xlsx") << "Sheet9"
                                       << "找不到工作表“Sheet9”";
        QTest::newRow("missing sheet xls") << fixture("buyers.xls") << "Sheet9"
                                           << "找不到工作表“Sheet9”";
        QTest::newRow("no such file") << fixture("nothing.xls") << "Sheet1"
                                      << "文件不存在";
        // The data folder is passed as the workbook path, to check a path that exists but is not a
        // regular file.
        QTest::newRow("a folder") << QStringLiteral(HEMLUN_TEST_DATA) << "Sheet1"
                                  << "不是普通文件";
        // A cell whose shared string cannot be found is never read as a blank.
        QTest::newRow("shared string past the end")
            << fixture("strings-past-end.xlsx") << "Sheet1"
            << "文件已损坏：单元格 A2 引用的共享字符串 99 不存在（共 8 个）";
        QTest::newRow("shared string below zero") << fixture("strings-negative.xlsx") << "Sheet1"
                                                  << "文件已损坏：单元格 A2 引用的共享字符串 -1 不存在";
        QTest::newRow("shared strings missing")
            << fixture("strings-missing.xlsx") << "Sheet1"
            << "文件已损坏：单元格 A1 引用共享字符串，但缺少共享字符串表 xl/sharedStrings.xml";
        QTest::newRow("shared strings outside the package")
            << fixture("strings-outside.xlsx") << "Sheet1"
            << "文件已损坏：单元格 A1 "
               "引用共享字符串，但共享字符串表指向工作簿之外（../../sharedStrings.xml）";
    }
    void refusesBrokenWorkbooks() {
        QFETCH(QString, file);
        QFETCH(QString, sheetName);
        QFETCH(QString, reason);
        const Result<sheet::Table> table = sheet::readSheet(file, sheetName, reader());
        // Every refusal starts with the same lead-in and must contain the row's reason somewhere
        // in the text.
        QVERIFY(!table.ok());
        QVERIFY2(table.error().startsWith(QStringLiteral("文件无法读取：")), qPrintable(table.error()));
        QVERIFY2(table.error().contains(reason), qPrintable(table.error()));
    }

    // Sheet XML as generators and damaged files write it: a formula is read by the value it last
    // gave, a number by the format it is shown in; what cannot be read as the spreadsheet shows it
    // is refused naming the sheet and the cell.
    void readsSheetXml_data() {
        QTest::addColumn<QVector<rawworkbook::Sheet>>("sheets");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QString>("result"); // the rows, or the reason of the refusal
        using rawworkbook::Sheet;
        // Style index 1 uses custom number format 164, which has eight zero digits; index 0 uses
        // the general format. Cells with s="1" and s="0" therefore show the same value 1 as
        // 00000001 and 1.
        const QByteArray zeros = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"00000000\"/>"
                                 "</numFmts><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>";
        // Wraps the given rows into a workbook with one sheet named 主信息, the sheet readsSheetXml
        // asks for.
        const auto one = [](const QByteArray& rows) {
            return QVector<Sheet>{{QStringLiteral("主信息"), rows}};
        };
        QTest::newRow("formulas with their values")
            << one("<row r=\"2\"><c r=\"A2\"><f>1+1</f><v>2</v></c><c r=\"B2\" t=\"str\"><f>\"a\"&amp;\"b\"</f>"
                   "<v>ab</v></c></row>")
            << QByteArray() << QStringLiteral("2 N:2|S:ab");
        QTest::newRow("number shown with eight digits")
            << one("<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1</v></c><c r=\"B2\" s=\"0\"><v>1</v></c></row>") << zeros
            << QStringLiteral("2 N:00000001|N:1");
        // A formula with no cached value is refused, naming its cell, instead of being read as
        // empty.
        QTest::newRow("formula without a value")
            << one("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"E2\"><f>C2+D2</f></c></row>") << QByteArray()
            << QStringLiteral("工作表“主信息”：单元格E2是公式但没有计算结果，请在电子表格程序中打开并保存后再导入");
        QTest::newRow("shared formula without a value")
            << one("<row r=\"3\"><c r=\"F3\" t=\"str\"><f t=\"shared\" si=\"0\"/></c></row>") << QByteArray()
            << QStringLiteral("单元格F3是公式但没有计算结果");
        QTest::newRow("error value")
            << one("<row r=\"2\"><c r=\"B2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>") << QByteArray()
            << QStringLiteral("工作表“主信息”：单元格B2是错误值“#DIV/0!”，请在电子表格程序中改正后再导入");
        QTest::newRow("reference past the last column")
            << one("<row r=\"2\">" + rawworkbook::text("A2", "a") + rawworkbook::text("ZZZZZZZZZZ2", "b") + "</row>")
            << QByteArray() << QStringLiteral("工作表“主信息”：第 2 行的单元格引用“ZZZZZZZZZZ2”不正确");
        QTest::newRow("reference to another row")
            << one("<row r=\"2\">" + rawworkbook::text("A3", "a") + "</row>") << QByteArray()
            << QStringLiteral("第 2 行的单元格引用“A3”不正确");
        QTest::newRow("cell left of the one before")
            << one("<row r=\"2\">" + rawworkbook::text("C2", "a") + rawworkbook::text("B2", "b") + "</row>")
            << QByteArray() << QStringLiteral("单元格B2出现在C2之后");
        // 2147483647 is the largest 32-bit int. The row must still be refused, with the allowed
        // range 1 to 1048576 named in the message.
        QTest::newRow("row past the last row")
            << one("<row r=\"2147483647\">" + rawworkbook::text("A2147483647", "a") + "</row>") << QByteArray()
            << QStringLiteral("工作表“主信息”：行号“2147483647”不正确（应为 1 至 1048576）");
        QTest::newRow("rows out of order")
            << one("<row r=\"3\">" + rawworkbook::text("A3", "a") + "</row><row r=\"2\">" +
                   rawworkbook::text("A2", "b") + "</row>")
            << QByteArray() << QStringLiteral("第 2 行出现在第 3 行之后");
        // Two names that are equal once trimmed leave the request ambiguous, so the reader refuses
        // instead of picking one.
        QTest::newRow("two sheets of one name once trimmed")
            << QVector<Sheet>{{QStringLiteral("主信息"), QByteArray()}, {QStringLiteral(" 主信息 "), QByteArray()}}
            << QByteArray() << QStringLiteral("工作簿中有 2 个工作表都名为“主信息”（“主信息”、“ 主信息 ”），无法确定读取哪一个");
    }
    void readsSheetXml() {
        QFETCH(QVector<rawworkbook::Sheet>, sheets);
        QFETCH(QByteArray, styles);
        QFETCH(QString, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
        // rawworkbook::write builds the .xlsx from the given sheets and styles; rows that need no
        // styles pass an empty array.
        QVERIFY(rawworkbook::write(path, sheets, styles));
        const Result<sheet::Table> table = sheet::readSheet(path, QStringLiteral("主信息"), reader());
        // A result starting with a digit is the expected rows joined by newlines; any other result
        // is a fragment of the expected refusal.
        if (result.at(0).isDigit()) {
            QVERIFY2(table.ok(), qPrintable(table.error()));
            QCOMPARE(rowsOf(*table).join(QLatin1Char('\n')), result);
        } else {
            QVERIFY(!table.ok());
            QVERIFY2(table.error().contains(result), qPrintable(table.error()));
        }
    }

    // The program parses the frame as it arrives; any split gives the table the whole frame gives.
    void frameArrivesInPieces() {
        // Row 2 is missing, and row 3 holds an empty cell, a newline as text and a date, so the
        // parser must keep row numbers and cell text exactly as sent.
        const QByteArray frame = frameOf({{1, {{sheet::Cell::Kind::Text, "发票"}, {sheet::Cell::Kind::Number, "12.5"}}},
                                          {3,
                                           {{sheet::Cell::Kind::Empty, ""},
                                            {sheet::Cell::Kind::Text, "\n"},
                                            {sheet::Cell::Kind::Date, "2026-03-09"}}}});
        const Result<sheet::Table> whole = sheet::parseFrame(frame);
        QVERIFY2(whole.ok(), qPrintable(whole.error()));
        QCOMPARE(rowsOf(*whole),
                 (QStringList{QStringLiteral("1 S:发票|N:12.5"), QStringLiteral("3 E:|S:\n|D:2026-03-09")}));
        // For each piece size from 1 to 8 bytes, the frame is fed in order, and the last piece is
        // whatever is left: a 10-byte frame in pieces of 3 is fed as 3, 3, 3 and 1 bytes. Every
        // feed must succeed, and finish must give the same rows as the whole frame.
        for (int size = 1; size <= 8; ++size) {
            sheet::FrameParser parser;
            for (qsizetype at = 0; at < frame.size(); at += size)
                QVERIFY(parser.feed(
                    QByteArrayView(frame).sliced(at, std::min<qsizetype>(size, frame.size() - at))));
            const Result<sheet::Table> pieces = parser.finish();
            QVERIFY2(pieces.ok(), qPrintable(pieces.error()));
            QCOMPARE(rowsOf(*pieces), rowsOf(*whole));
        }
    }

    // The client bounds the reader whatever it does. `frame` is written to a file the stand-in
    // reader may send.
    void boundsTheReader_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("reason");
        // head is the one-row frame's bytes before its first 'R', the header that the hand-made
        // frames below start with.
        const QByteArray row = frameOf({{1, {{sheet::Cell::Kind::Text, "abc"}}}});
        const QByteArray head = row.left(row.indexOf('R'));
        QByteArray emptyCells = head;
        std::string rows;
        // 2000 rows of 64 default-constructed cells, 128000 cells in all, written with
        // FrameWriter::appendRow.
        for (int r = 1; r <= 2000; ++r)
            sheet::FrameWriter::appendRow(rows, r, std::vector<sheet::RawCell>(64), 64);
        // The trailer follows frameOf's layout: 'Z', then the count 2000 in four bytes, low byte
        // first.
        emptyCells += QByteArray::fromStdString(rows) + "Z" + QByteArray::fromRawData("\xd0\x07\0\0", 4);
        // $$ is the shell's own process id, so the reader program dies by this signal.
        QTest::newRow("crash") << "kill -SEGV $$" << QByteArray() << "文件已损坏，读取程序异常退出";
        QTest::newRow("killed") << "kill -KILL $$" << QByteArray() << "（读取程序被中止）";
        // exec replaces the shell with sleep, which outlasts the 1000 ms timeout set below.
        QTest::newRow("hang") << "exec sleep 30" << QByteArray() << "读取超过 1 秒";
        // A cell that claims 4 GB and never ends.
        QTest::newRow("flood") << "cat \"$FRAME\"; exec cat /dev/zero"
                               << head + QByteArray("R\x01\0\0\0\x01\0S\xff\xff\xff\xff", 12)
                               << "工作簿过大，数据超过 1 MB";
        // A frame small in bytes but large as a table: the limit bounds what the table costs.
        QTest::newRow("cells cheap to send, dear to keep") << "exec cat \"$FRAME\"" << emptyCells
                                                           << "工作簿过大，数据超过 1 MB";
        // Dropping the last five bytes removes 'Z' and the four count bytes, so the frame ends
        // right after its only row.
        QTest::newRow("cut short") << "exec cat \"$FRAME\"" << row.left(row.size() - 5) << "不完整";
        QByteArray lying = row;
        // The count's low byte now claims two rows while the frame holds only one.
        lying[lying.size() - 4] = 2;
        QTest::newRow("row count lies") << "exec cat \"$FRAME\"" << lying << "不完整";
    }
    void boundsTheReader() {
        QFETCH(QString, body);
        QFETCH(QByteArray, frame);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QFile sent(dir.filePath(QStringLiteral("frame")));
        QVERIFY(sent.open(QIODevice::WriteOnly));
        sent.write(frame);
        sent.close();
        sheet::ReaderOptions options;
        // The script's first line sets FRAME to the frame file's path in single quotes, so the
        // bodies above can send that file with cat.
        options.program = script(dir, QStringLiteral("FRAME='%1'\n").arg(sent.fileName()) + body);
        // 1 << 20 is 1048576 bytes, the 1 MB named in the expected messages.
        options.timeoutMs = 1000;
        options.maxOutputBytes = 1 << 20;
        // The script never reads its arguments, so "x.xls" does not need to exist.
        const Result<sheet::Table> table =
            sheet::readSheet(QStringLiteral("x.xls"), QStringLiteral("Sheet1"), options);
        QVERIFY(!table.ok());
        QVERIFY2(table.error().contains(reason), qPrintable(table.error()));
    }
};

QTEST_GUILESS_MAIN(TestSheetReader)
#include "test_sheetreader.moc"
