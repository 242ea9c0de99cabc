// Workbook import: the rows stored exactly as the operator gets them, and every refusal leaves
// the database as it was.

#include "../support/rawworkbook.h"
#include "exchange/importer.h"
#include "exchange/workbookwriter.h"
#include "store/database.h"

#include <QFile>
#include <QSqlQuery>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using exchange::ImportKind;

namespace {

// HEMLUN_TEST_DATA is a string literal joined to "/exchange/" at compile time, so every fixture
// comes from that folder.
QString fixture(const QString& name) {
    return QStringLiteral(HEMLUN_TEST_DATA "/exchange/") + name;
}

// All imports and previews here read with the same options, whose program comes from a build-time
// string.
sheet::ReaderOptions reader() {
    sheet::ReaderOptions options;
    options.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    return options;
}

// Every row of a table, its columns joined by "|", in order of entry (ID left out).
QStringList rowsOf(const Database& db, const QString& table, int columns) {
    // Column 0 is skipped by counting from 1. A NULL value's toString is empty, so NULL and ''
    // give the same text here; when the query fails, the list is empty.
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int c = 1; c <= columns; ++c)
            values << q.value(c).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

int countOf(const Database& db, const QString& table) {
    QSqlQuery q(db.connection());
    // The table name is concatenated as it is, so callers pass fixed names only. The test tables
    // are all empty at the start.
    q.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

// Reads and writes in one go; the messages the operator would see.
QStringList import(const Database& db, ImportKind kind, const QString& file) {
    // A failure becomes a single message and a success a list of per-table counts, so tests can
    // compare what the operator sees with one QStringList either way.
    const Result<exchange::ImportCounts> counts = exchange::importWorkbook(db, kind, fixture(file), reader());
    if (!counts)
        return {exchange::failureMessage(counts.error())};
    return exchange::successMessages(kind, *counts);
}

// The ideographic (full-width) space. The buyer and preview tests expect it kept as cell text,
// neither trimmed nor dropped.
const QString kSpace = QString(QChar(0x3000));

// An invoice workbook written part by part: the heading rows, on 主信息 row 2 the cells given, and
// on other sheets the rows given by sheet name.
bool writeInvoiceWorkbook(const QString& path, const QByteArray& headerCells, const QByteArray& styles = {},
                          const QHash<QString, QByteArray>& moreRows = {}) {
    QVector<rawworkbook::Sheet> sheets;
    // Each sheet of the invoice layout gets a heading row 1 with its column names, lettered by
    // columnLetter. Only the first sheet gets row 2, which always adds a date in C2, so
    // headerCells must not contain C2.
    for (const exchange::SheetLayout& layout : exchange::importLayout(ImportKind::Invoices).sheets) {
        QByteArray rows = "<row r=\"1\">";
        for (int c = 0; c < layout.columns.size(); ++c)
            rows += rawworkbook::text((exchange::columnLetter(c) + QLatin1Char('1')).toLatin1().constData(),
                                      layout.columns.at(c));
        rows += "</row>";
        if (sheets.isEmpty())
            rows += "<row r=\"2\">" + headerCells + rawworkbook::text("C2", QStringLiteral("2026-03-09")) + "</row>";
        // A sheet not named in moreRows gets an empty QByteArray, so it ends with its heading row
        // only.
        rows += moreRows.value(layout.sheetName);
        sheets.append({layout.sheetName, rows});
    }
    return rawworkbook::write(path, sheets, styles);
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

private slots:
    // Qt Test calls init before each test function, and for data-driven ones before each row. The
    // static counter gives db1.mdb, db2.mdb and so on, so no test sees another's rows.
    void init() {
        static int n = 0;
        m_db = Database::open(
                   ConnectionDescription::sqliteFile(m_dir.filePath(QStringLiteral("db%1.mdb").arg(++n))))
                   .value();
    }

    void buyersStoredExactly() {
        QCOMPARE(import(*m_db, ImportKind::Buyers, QStringLiteral("buyers.xls")),
                 QStringList{QStringLiteral("成功写入数据：3")});
        // Row two keeps the apostrophe and the full-width blank cells as they stood. Row three
        // shows cells the workbook holds as numbers stored as the digits shown (12, 0.13,
        // 1234567890123).
        QCOMPARE(rowsOf(*m_db, QStringLiteral("购货单位"), 4),
                 (QStringList{QStringLiteral("南京青禾文具有限公司|320100000000001|南京市 025-1234|工商银行"),
                              QStringLiteral("O'Brien 商行|") + kSpace + QLatin1Char('|') + kSpace +
                                  QStringLiteral("|农业银行 6228"),
                              QStringLiteral("数字单元|12|0.13|1234567890123")}));
    }

    void goodsEmptyCellsAreEmptyText() {
        QCOMPARE(import(*m_db, ImportKind::Goods, QStringLiteral("goods.xls")),
                 QStringList{QStringLiteral("成功写入数据：2")});
        // The braces in 纸{A4} stay literal, and the second row's unfilled columns come back blank.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("商品信息"), 6),
                 (QStringList{QStringLiteral("纸{A4}|70g|包|113|100|0.13"), QStringLiteral("笔||支|||")}));
    }

    void invoicesWithTheirLines() {
        QCOMPARE(import(*m_db, ImportKind::Invoices, QStringLiteral("invoices.xls")),
                 (QStringList{QStringLiteral("成功写入主发票数据：2"),
                              QStringLiteral("成功写入开出商品明细数据：1")}));
        // Seventeen columns after ID. The second invoice has zeros for its amounts and no names,
        // and none of the imported invoices wrote a 密码区 row.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("主信息"), 17),
                 (QStringList{
                     QStringLiteral("00000001|12345678901234567890|2026-03-09|3200|100|13|113|1|1|84|张三|"
                                    "李四|王五|备注'一|||"),
                     QStringLiteral("00000002||2026-03-01|3200|0|0|0|1|1|108|||||||")}));
        QCOMPARE(rowsOf(*m_db, QStringLiteral("开出商品明细"), 11),
                 QStringList{QStringLiteral("00000001|*文具*纸{A4}|70g|包|2|50|56.5|100|0.13|13|113")});
        QCOMPARE(countOf(*m_db, QStringLiteral("密码区")), 0);
    }

    // Numbers typed in full-width mode (digits, point, "。", minus) are stored as plain numbers;
    // blanks in a number column are no number.
    void fullWidthNumbersAreStoredPlain() {
        QCOMPARE(import(*m_db, ImportKind::Goods, QStringLiteral("goods-fullwidth.xlsx")),
                 QStringList{QStringLiteral("成功写入数据：3")});
        // 刷 had only blanks in its number columns, and they are stored as no number, so they read
        // back empty.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("商品信息"), 6),
                 (QStringList{QStringLiteral("纸|A4|包|113|100|0.13"), QStringLiteral("墨||瓶|-5|4|0.13"),
                              QStringLiteral("刷||把|||")}));
    }

    void headingOnlyImportsNothing() {
        // A sheet that holds only its heading row still succeeds, with a count of 0.
        QCOMPARE(import(*m_db, ImportKind::Buyers, QStringLiteral("heading-only.xls")),
                 QStringList{QStringLiteral("成功写入数据：0")});
    }

    void refusedWithNothingWritten_data() {
        // The kind is held as int in the data table and turned back into ImportKind when the test
        // runs.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad number names row and column")
            << int(ImportKind::Goods) << "goods-bad-row.xlsx"
            << "工作表“Sheet1”第 3 行 D 列（含税单价）：“abc”不是数字";
        // The workbook's row 3 is named boom, so the trigger created in the test aborts that
        // insert, and the importer reports the database's own text.
        QTest::newRow("database refuses a row") << int(ImportKind::Goods) << "goods-trigger.xlsx"
                                                << "工作表“Sheet1”第 3 行：数据库错误：boom";
        QTest::newRow("too few columns") << int(ImportKind::Sellers) << "sellers-narrow.xls"
                                         << "工作表“Sheet1”缺少列：E（X_收款人）、F（X_复核）、G（X_开票人）";
        QTest::newRow("number twice in the sheet")
            << int(ImportKind::Invoices) << "invoices-dup.xls"
            << "工作表“主信息”第 4 行：发票号“00000007”在表中重复（第 2 行已有）";
        QTest::newRow("line of an invoice the workbook does not hold")
            << int(ImportKind::Invoices) << "invoices-orphan-line.xls"
            << "工作表“开出商品明细”第 3 行：发票号“00000001”不在工作表“主信息”中，未导入任何发票";
        QTest::newRow("missing line sheet") << int(ImportKind::Invoices) << "invoices-nolines.xls"
                                            << "找不到工作表“开出商品明细”";
        QTest::newRow("truncated file") << int(ImportKind::Buyers) << "truncated.xls"
                                        << "文件无法读取：";
        QTest::newRow("random bytes") << int(ImportKind::Buyers) << "random.xls"
                                      << "文件无法读取：";
        QTest::newRow("damaged shared strings") << int(ImportKind::Buyers) << "strings-past-end.xlsx"
                                                << "文件已损坏：单元格 A2 引用的共享字符串 99";
    }
    void refusedWithNothingWritten() {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // The trigger is created before every row, but only the row named boom fires it. The
        // others fail before or without reaching it.
        QSqlQuery(m_db->connection())
            .exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 商品信息 WHEN NEW.商品名称 = 'boom' "
                                 "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
        const QStringList shown = import(*m_db, ImportKind(kind), file);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(QStringLiteral("有错误发生！\n")), qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
        // All five tables are checked whatever the kind, so a refusal may not leave rows in a
        // table it did not aim at.
        for (const QString table : {"购货单位", "销货单位", "商品信息", "主信息", "开出商品明细"})
            QCOMPARE(countOf(*m_db, table), 0);
    }

    // 发票号 is taken by the form's rule, and a number cell as the sheet shows it.
    void invoiceNumberCells_data() {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("result"); // the stored number, or the refusal
        const QString where = QStringLiteral("工作表“主信息”第 2 行 A 列（发票号）：");
        // s="1" picks the second xf, which uses numFmt 164 with code 00000000, so the stored 1 is
        // shown as 00000001. The importer has to take the shown text.
        QTest::newRow("number cell shown with eight digits") << QByteArray("<c r=\"A2\" s=\"1\"><v>1</v></c>")
                                                            << QStringLiteral("00000001");
        QTest::newRow("blanks around dropped") << rawworkbook::text("A2", QStringLiteral(" 00000002 "))
                                               << QStringLiteral("00000002");
        // Characters outside 0-9 that cannot be seen are named by code point in the message
        // (U+200B, U+000A), so the operator can find them.
        QTest::newRow("zero-width space")
            << rawworkbook::text("A2", QStringLiteral("00000001") + QChar(0x200B))
            << where + QStringLiteral("发票号只能由数字0-9组成（单元格中是“00000001U+200B”）");
        QTest::newRow("full-width digits") << rawworkbook::text("A2", QStringLiteral("０００００００１"))
                                           << where + QStringLiteral("发票号只能由数字0-9组成（单元格中是“０００００００１”）");
        QTest::newRow("line break") << rawworkbook::text("A2", QStringLiteral("0000\n0001"))
                                    << where + QStringLiteral("发票号只能由数字0-9组成（单元格中是“0000U+000A0001”）");
        // Only the first 30 characters of an over-long cell are quoted, followed by … and the full
        // length of 5000.
        QTest::newRow("5,000 digits") << rawworkbook::text("A2", QString(5000, QLatin1Char('1')))
                                      << where + QStringLiteral("发票号最多20位（单元格中是“") + QString(30, QLatin1Char('1')) +
                                             QStringLiteral("…（共5000个字符）”）");
        QTest::newRow("formula without a value")
            << QByteArray("<c r=\"A2\"><f>B2</f></c>")
            << QStringLiteral("工作表“主信息”：单元格A2是公式但没有计算结果，请在电子表格程序中打开并保存后再导入");
    }
    void invoiceNumberCells() {
        QFETCH(QByteArray, cell);
        QFETCH(QString, result);
        const QString path = m_dir.filePath(QStringLiteral("numbers.xlsx"));
        QFile::remove(path);
        // The styles define the 00000000 number format and the second cell style that the
        // number-cell row points at with s="1".
        QVERIFY(writeInvoiceWorkbook(path, cell,
                                     "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"00000000\"/></numFmts>"
                                     "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>"));
        const Result<exchange::ImportCounts> counts = exchange::importWorkbook(*m_db, ImportKind::Invoices, path, reader());
        // Each data row's expectation starts with a digit when it is a number to be stored, and
        // otherwise it is a piece of the refusal text.
        if (result.at(0).isDigit()) {
            QVERIFY2(counts.ok(), qPrintable(counts.error()));
            QCOMPARE(rowsOf(*m_db, QStringLiteral("主信息"), 1), QStringList{result});
        } else {
            QVERIFY(!counts.ok());
            QVERIFY2(counts.error().contains(result), qPrintable(counts.error()));
            QCOMPARE(countOf(*m_db, QStringLiteral("主信息")), 0);
        }
    }

    // The workbook the export writes: invoices and lines going on in continuation sheets, the
    // cipher areas and the parties the invoices name. It imports into an empty database as it
    // stands, the invoices naming the parties by their keys there; a date that cannot be read and
    // a text starting with U+FEFF are kept as they are.
    void wholeInvoiceWorkbook() {
        using Cell = WorkbookWriter::Cell;
        using Decimal = WorkbookWriter::Decimal;
        const QString bom = QString(QChar(0xFEFF)) + QStringLiteral("备注");
        // Seventeen cells in the order of the 主信息 layout. Seller and buyer are given as keys in
        // the exporting database, and the date and remark vary per invoice.
        const auto header = [](const char* number, Cell date, const char* seller, const char* buyer, Cell remark) {
            return QVector<Cell>{QString::fromUtf8(number), QStringLiteral("校验"), date, QStringLiteral("3200"),
                                 Decimal{QStringLiteral("100")}, Decimal{QStringLiteral("13")},
                                 Decimal{QStringLiteral("113")}, QString::fromUtf8(seller), QString::fromUtf8(buyer),
                                 QStringLiteral("84"), QStringLiteral("张三"), QStringLiteral("李四"),
                                 QStringLiteral("王五"), remark, QString(), QString(), QString()};
        };
        const auto line = [](const char* number, const char* quantity) {
            return QVector<Cell>{QString::fromUtf8(number), QStringLiteral("纸"), QStringLiteral("A4"),
                                 QStringLiteral("包"), QString::fromUtf8(quantity), Decimal{QStringLiteral("50")},
                                 Decimal{QStringLiteral("56.5")}, Decimal{QStringLiteral("100")},
                                 Decimal{QStringLiteral("0.13")}, Decimal{QStringLiteral("13")},
                                 Decimal{QStringLiteral("113")}};
        };
        const auto columns = [](const QStringList& names) {
            QList<WorkbookWriter::Column> all;
            for (const QString& name : names)
                all.append({name});
            return all;
        };
        const exchange::ImportLayout& layout = exchange::importLayout(ImportKind::Invoices);
        const QString path = m_dir.filePath(QStringLiteral("whole.xlsx"));
        QFile::remove(path);
        WorkbookWriter writer(path);
        QVERIFY(writer.open().ok());
        // The continuation sheets (2) share the layout of their first sheet, as layoutOf shows:
        // indexes 0,0,1,1 and then one each.
        const QStringList sheetNames{"主信息",   "主信息(2)", "开出商品明细", "开出商品明细(2)",
                                     "密码区",   "购货单位",  "销货单位",     "作废发票",        "红字发票"};
        const QVector<int> layoutOf{0, 0, 1, 1, 2, 3, 4, 5, 6};
        QVector<int> sheets;
        for (int i = 0; i < sheetNames.size(); ++i)
            sheets << writer.addSheet(sheetNames.at(i), columns(layout.sheets.at(layoutOf.at(i)).columns));
        writer.writeRow(sheets[0], header("00000001", QDate(2026, 3, 9), "3", "7", bom));
        // An empty date cell and the buyer key 07, which must still match buyer 7 in the
        // workbook's buyer sheet.
        writer.writeRow(sheets[0], header("00000002", Cell{}, "3", "07", QString()));
        // Month 13 cannot be a date. This third invoice lies on the continuation sheet, so it also
        // tests that continuation sheets are read.
        writer.writeRow(sheets[1], header("00000003", QStringLiteral("2025-13-01"), "3", "9", QString()));
        // Quantities 0010 and 1e3 must come back as written, not turned into numbers.
        writer.writeRow(sheets[2], line("00000001", "0010"));
        writer.writeRow(sheets[2], line("00000002", "1e3"));
        writer.writeRow(sheets[3], line("00000003", "2"));
        for (const char* number : {"00000001", "00000002", "00000003"})
            writer.writeRow(sheets[4], {QString::fromUtf8(number), QStringLiteral("<>+-1"), QStringLiteral("*/2"),
                                        QStringLiteral("3"), QStringLiteral("4")});
        writer.writeRow(sheets[5], {QStringLiteral("7"), QStringLiteral("购货甲"), QStringLiteral("91320100MA1"),
                                    QStringLiteral("南京 025-1"), QStringLiteral("工行 1")});
        writer.writeRow(sheets[6], {QStringLiteral("3"), QStringLiteral("销货乙"), QStringLiteral("91320100MA2"),
                                    QStringLiteral("上海"), QStringLiteral("农行"), QStringLiteral("甲"),
                                    QStringLiteral("乙"), QStringLiteral("丙")});
        writer.writeRow(sheets[7], {QStringLiteral("00000002"), QStringLiteral("打印错误"), QStringLiteral("张三"),
                                    QStringLiteral("PC-1"), QStringLiteral("2026-03-10T09:30:00")});
        writer.writeRow(sheets[8], {QStringLiteral("00000003"), QStringLiteral("3200"), QStringLiteral("00000001"),
                                    QStringLiteral("3201012612000001")});
        QVERIFY(writer.commit().ok());

        // A buyer already stored under another key keeps it; the seller is new.
        QSqlQuery(m_db->connection()).exec(QStringLiteral("INSERT INTO 购货单位(G_名称,G_识别号) VALUES('别家','1')"));
        QSqlQuery(m_db->connection())
            .exec(QStringLiteral("INSERT INTO 购货单位(G_名称,G_识别号,G_地址电话,G_开户行) VALUES('购货甲','91320100MA1','南京 025-1','工行 1')"));

        // The preview counts two unreadable dates: the empty cell and 2025-13-01. It reads the
        // file only; the table stays empty.
        const auto preview = exchange::previewImport(ImportKind::Invoices, path, reader());
        QVERIFY2(preview.ok(), qPrintable(preview.error()));
        QCOMPARE(preview->description(),
                 QStringLiteral("工作簿中有发票 3 张（其中 2 张开票日期无法识别，按原样导入），明细 3 行，密码区 3 行，"
                                "购货单位 1 个，销货单位 1 个，作废发票 1 张，红字发票 1 张"));
        QCOMPARE(countOf(*m_db, QStringLiteral("主信息")), 0);

        const auto counts = exchange::importWorkbook(*m_db, ImportKind::Invoices, path, reader());
        QVERIFY2(counts.ok(), qPrintable(counts.error()));
        // 新增 counts 1, the seller only, since the buyer matched a stored row.
        QCOMPARE(exchange::successMessages(ImportKind::Invoices, *counts),
                 (QStringList{"成功写入主发票数据：3", "成功写入开出商品明细数据：3", "成功写入密码区数据：3",
                              "新增购货单位和销货单位：1", "成功写入作废发票数据：1", "成功写入红字发票数据：1"}));
        // Seller 3 became key 1, the first row of an empty 销货单位. Buyer 9 is not in the workbook's
        // buyer sheet, and it stays 9.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("主信息"), 17),
                 (QStringList{"00000001|校验|2026-03-09|3200|100|13|113|1|2|84|张三|李四|王五|" + bom + "|||",
                              "00000002|校验||3200|100|13|113|1|2|84|张三|李四|王五||||",
                              "00000003|校验|2025-13-01|3200|100|13|113|1|9|84|张三|李四|王五||||"}));
        QCOMPARE(rowsOf(*m_db, QStringLiteral("开出商品明细"), 11),
                 (QStringList{"00000001|纸|A4|包|0010|50|56.5|100|0.13|13|113",
                              "00000002|纸|A4|包|1e3|50|56.5|100|0.13|13|113",
                              "00000003|纸|A4|包|2|50|56.5|100|0.13|13|113"}));
        QSqlQuery cipher(m_db->connection());
        cipher.exec(QStringLiteral("SELECT 发票号, 密码区1, 密码区2, 密码区3, 密码区4 FROM 密码区 ORDER BY 发票号"));
        QStringList ciphers;
        while (cipher.next())
            ciphers << QStringList{cipher.value(0).toString(), cipher.value(1).toString(), cipher.value(2).toString(),
                                   cipher.value(3).toString(), cipher.value(4).toString()}
                           .join(QLatin1Char('|'));
        QCOMPARE(ciphers, (QStringList{"00000001|<>+-1|*/2|3|4", "00000002|<>+-1|*/2|3|4", "00000003|<>+-1|*/2|3|4"}));
        // Only the two rows inserted before the import: the workbook's buyer was matched, not
        // added again.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("购货单位"), 4),
                 (QStringList{"别家|1||", "购货甲|91320100MA1|南京 025-1|工行 1"}));
        QCOMPARE(rowsOf(*m_db, QStringLiteral("销货单位"), 7),
                 QStringList{"销货乙|91320100MA2|上海|农行|甲|乙|丙"});
        // The voided invoice imports voided, its mark as it was.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("作废发票"), 5),
                 QStringList{"00000002|打印错误|张三|PC-1|2026-03-10T09:30:00"});
        // The red-letter invoice keeps its link to the invoice it corrects.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("红字发票"), 4), QStringList{"00000003|3200|00000001|3201012612000001"});
    }

    // A workbook of an earlier release: an invoice date that cannot be read is kept as it stands.
    void unreadableDateKept() {
        QCOMPARE(import(*m_db, ImportKind::Invoices, QStringLiteral("invoices-baddate.xlsx")),
                 (QStringList{QStringLiteral("成功写入主发票数据：1"), QStringLiteral("成功写入开出商品明细数据：0")}));
        // Three columns after ID: number, the blank second field, and the date 2026.3.1 stored
        // exactly as written.
        QCOMPARE(rowsOf(*m_db, QStringLiteral("主信息"), 3), QStringList{QStringLiteral("00000009||2026.3.1")});
    }

    // A void mark or a red-letter link belongs to an invoice of the workbook, once.
    void statusRowsBelongToTheWorkbooksInvoices_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("message");
        QTest::newRow("a mark of an invoice not in the workbook")
            << "作废发票" << QStringList{"00000005"}
            << "工作表“作废发票”第 2 行：发票号“00000005”不在工作表“主信息”中，未导入任何发票";
        QTest::newRow("a link given twice") << "红字发票" << QStringList{"00000001", "00000001"}
                                            << "工作表“红字发票”第 3 行：发票号“00000001”在表中重复（第 2 行已有）";
    }
    void statusRowsBelongToTheWorkbooksInvoices() {
        QFETCH(QString, sheet);
        QFETCH(QStringList, numbers);
        QFETCH(QString, message);
        // Rows start at 2, under the heading row, with the number in A and the code 3200 in B. The
        // 主信息 sheet holds only 00000001, so 00000005 is unknown and a repeated 00000001 is caught
        // at row 3.
        QByteArray rows;
        for (int i = 0; i < numbers.size(); ++i) {
            const QByteArray r = QByteArray::number(i + 2);
            rows += "<row r=\"" + r + "\">" + rawworkbook::text(QByteArray("A" + r).constData(), numbers.at(i)) +
                    rawworkbook::text(QByteArray("B" + r).constData(), QStringLiteral("3200")) + "</row>";
        }
        const QString path = m_dir.filePath(QStringLiteral("status.xlsx"));
        QFile::remove(path);
        QVERIFY(writeInvoiceWorkbook(path, rawworkbook::text("A2", QStringLiteral("00000001")), {}, {{sheet, rows}}));
        const auto counts = exchange::importWorkbook(*m_db, ImportKind::Invoices, path, reader());
        QCOMPARE(counts.error(), message);
        for (const QString table : {"主信息", "作废发票", "红字发票"})
            QCOMPARE(countOf(*m_db, table), 0);
    }

    // Red-letter invoices brought in hold to their originals as those issued here do: together with
    // those stored before, never below zero; nothing is imported otherwise.
    void importedRedLettersNeverTakeAnOriginalBelowZero_data() {
        QTest::addColumn<QString>("redTotal");
        QTest::addColumn<bool>("storedBefore"); // a red-letter invoice of -50 is already stored
        QTest::addColumn<QString>("message");
        // The original stored here totals 113. -113 brings it to exactly 0, which is allowed.
        // -113.01 goes 0.01 past it. With the stored -50, -100 gives -150, which is 37.00 past.
        QTest::newRow("within the original") << "-113" << false << QString();
        QTest::newRow("beyond it") << "-113.01" << false
                                   << "工作表“红字发票”第 2 行：发票号00000001与其红字发票合计将为负数，"
                                      "红字冲减金额超出原发票0.01元，未导入任何发票";
        QTest::newRow("beyond it with the one stored") << "-100" << true
                                                       << "工作表“红字发票”第 2 行：发票号00000001与其红字发票合计将为"
                                                          "负数，红字冲减金额超出原发票37.00元，未导入任何发票";
    }
    void importedRedLettersNeverTakeAnOriginalBelowZero() {
        QFETCH(QString, redTotal);
        QFETCH(bool, storedBefore);
        QFETCH(QString, message);
        QSqlQuery q(m_db->connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期, 总金额) VALUES('00000001', '2026-03-01', 113)")));
        if (storedBefore)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期, 总金额) VALUES('00000009', '2026-03-02', -50)")) &&
                    q.exec(QStringLiteral("INSERT INTO 红字发票(发票号, 原发票代码, 原发票号, 红字信息表编号) "
                                          "VALUES('00000009', '3200', '00000001', 'A')")));
        const QString path = m_dir.filePath(QStringLiteral("red.xlsx"));
        QFile::remove(path);
        // 主信息 holds 00000003 in row 2 and the red-letter invoice 00000002 in row 3, with its total
        // in G3. The 红字发票 row links 00000002 to the 00000001 stored in the database.
        QVERIFY(writeInvoiceWorkbook(path, rawworkbook::text("A2", QStringLiteral("00000003")), {},
                                     {{QStringLiteral("主信息"),
                                       "<row r=\"3\">" + rawworkbook::text("A3", QStringLiteral("00000002")) +
                                           rawworkbook::text("C3", QStringLiteral("2026-03-09")) +
                                           rawworkbook::text("G3", redTotal) + "</row>"},
                                      {QStringLiteral("红字发票"),
                                       "<row r=\"2\">" + rawworkbook::text("A2", QStringLiteral("00000002")) +
                                           rawworkbook::text("B2", QStringLiteral("3200")) +
                                           rawworkbook::text("C2", QStringLiteral("00000001")) +
                                           rawworkbook::text("D2", QStringLiteral("B")) + "</row>"}}));
        const auto counts = exchange::importWorkbook(*m_db, ImportKind::Invoices, path, reader());
        QCOMPARE(counts.ok() ? QString() : counts.error(), message);
        // One red-letter row if this import was taken, plus one if a red-letter invoice was stored
        // before.
        QCOMPARE(countOf(*m_db, QStringLiteral("红字发票")), (message.isEmpty() ? 1 : 0) + (storedBefore ? 1 : 0));
    }

    void storedNumberStopsTheInvoiceImport() {
        import(*m_db, ImportKind::Invoices, QStringLiteral("invoices.xls"));
        // The second workbook repeats 00000001, which the first import stored, so the whole import
        // is refused. The counts stay at the first import's 2 invoices and 1 line.
        const QStringList again = import(*m_db, ImportKind::Invoices, QStringLiteral("invoices.xlsx"));
        QCOMPARE(again.size(), 1);
        QVERIFY2(again.first().contains(QStringLiteral("第 2 行：发票号“00000001”已存在")),
                 qPrintable(again.first()));
        QCOMPARE(countOf(*m_db, QStringLiteral("主信息")), 2);
        QCOMPARE(countOf(*m_db, QStringLiteral("开出商品明细")), 1);
    }

    void cancelWritesNothing() {
        QByteArray rows = "<row r=\"1\">";
        const exchange::SheetLayout& goods = exchange::importLayout(ImportKind::Goods).sheets.first();
        for (int c = 0; c < goods.columns.size(); ++c)
            rows += rawworkbook::text((exchange::columnLetter(c) + QLatin1Char('1')).toLatin1().constData(),
                                      goods.columns.at(c));
        rows += "</row>";
        // Rows 2 to 1201: 1200 goods with only column A filled, enough rows for progress to reach
        // 1000.
        for (int r = 2; r <= 1201; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\">" +
                    rawworkbook::text(QByteArray("A" + QByteArray::number(r)).constData(), QStringLiteral("纸")) + "</row>";
        const QString path = m_dir.filePath(QStringLiteral("many.xlsx"));
        QFile::remove(path);
        QVERIFY(rawworkbook::write(path, {{QStringLiteral("Sheet1"), rows}}));
        qint64 told = 0;
        // The callback returns false as soon as done reaches 1000, which asks for a stop. told
        // keeps the last count reported.
        const auto counts = exchange::importWorkbook(*m_db, ImportKind::Goods, path, reader(), [&told](qint64 done) {
            told = done;
            return done < 1000;
        });
        QVERIFY(!counts.ok());
        QCOMPARE(counts.error(), QStringLiteral("导入已取消，未写入任何数据"));
        QCOMPARE(told, qint64(1000));
        QCOMPARE(countOf(*m_db, QStringLiteral("商品信息")), 0);
        // Without a callback the same file imports all 1200 rows, so the refusal above came from
        // the stop and not from the workbook.
        QCOMPARE(exchange::importWorkbook(*m_db, ImportKind::Goods, path, reader()).value().rows, qint64(1200));
    }

    void previewShowsTheFirstRows() {
        const auto preview =
            exchange::previewImport(ImportKind::Buyers, fixture(QStringLiteral("buyers.xlsx")), reader());
        QVERIFY(preview.ok());
        QCOMPARE(preview->sheets.size(), 1);
        // Four data rows. The fourth shows booleans as TRUE/FALSE and keeps the full-width space.
        QCOMPARE(preview->sheets[0].rowCount, 4);
        QCOMPARE(preview->sheets[0].columns.first(), QStringLiteral("G_名称"));
        QCOMPARE(preview->sheets[0].rows[3], (QStringList{"TRUE", "FALSE", kSpace, QStringLiteral("末尾")}));
        QCOMPARE(countOf(*m_db, QStringLiteral("购货单位")), 0);
    }

    void workbookNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        // A path with folders is accepted, and the suffix check ignores case. A bare xls with no
        // dot is refused, and so is csv.
        QTest::newRow("xls") << "/a/购货单位.xls" << true;
        QTest::newRow("upper case") << "DATA.XLS" << true;
        QTest::newRow("xlsx") << "b.xlsx" << true;
        QTest::newRow("csv") << "b.csv" << false;
        QTest::newRow("no suffix") << "xls" << false;
    }
    void workbookNames() {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        QCOMPARE(exchange::isWorkbookName(name), taken);
    }
};

// Runs the tests with a QCoreApplication only; none of them opens a window.
QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
