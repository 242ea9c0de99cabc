/*
 * Tests invoiceexport, which writes the invoices an InvoiceFilter picks, in an InvoiceOrder, into
 * an .xlsx workbook with one sheet per table. The workbook is read back cell by cell with
 * readback, and also loaded into a fresh database with exchange::importWorkbook to compare the
 * result with the source. initTestCase fills one shared database; cases that need unusual rows
 * open their own in a temporary folder. contentOf turns a table into sorted, typed text, so two
 * databases can be compared without their own keys. Refusals and cancellations are checked to
 * leave an earlier file at the target exactly as it was.
 */
#include "../support/repeatednumbers.h"
#include "exchange/importer.h"
#include "exchange/invoiceexport.h"
#include "invoicefixture.h"
#include "readback.h"
#include "store/sqlquery.h"
#include "store/voidstore.h"
#include "store/tables.h"
#include "../support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// These declarations let InvoiceFilter and InvoiceOrder be data columns, so that addColumn and
// QFETCH can hold them.
Q_DECLARE_METATYPE(InvoiceFilter)
Q_DECLARE_METATYPE(InvoiceOrder)

namespace {

// If the file cannot be opened, QVERIFY fails the test and returns from this helper before writing
// anything.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// An unreadable or missing file gives an empty array, so comparing it with expected bytes fails
// instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of `table` as text, each value with the type the engine holds it as (as the program
// reads it, so that either engine can be compared with the other), sorted: the operator's data
// without the database's own keys. An invoice's buyer and seller are given by the party's content,
// since a party may take another key in another database. A blank in a number column is no number,
// as a server keeps it.
QStringList contentOf(const Database& db, const tables::Table& table) {
    // columns is built from names(false) below, while numbers gets one flag per non-bookkeeping
    // column; index c of numbers is read against column c of the query.
    QStringList columns;
    QVector<bool> numbers;
    for (const tables::Column& c : table.columns)
        if (!c.isBookkeeping())
            numbers << (c.type == tables::Type::Number);
    for (const QString& name : table.names(false)) {
        // The party key is replaced by the party's name and tax id joined with a bar. coalesce
        // keeps a missing tax id from making the whole text NULL. For example, buyer 3 named 丙_公司
        // with tax id 914400003 becomes "丙_公司|914400003" in either database, whatever its key
        // there.
        if (name == QStringLiteral("购货ID"))
            columns << QStringLiteral("(SELECT G_名称 || '|' || coalesce(G_识别号, '') FROM 购货单位 WHERE "
                                      "CAST(ID AS text) = 购货ID)");
        else if (name == QStringLiteral("销货ID"))
            columns << QStringLiteral("(SELECT X_名称 || '|' || coalesce(X_识别号, '') FROM 销货单位 WHERE "
                                      "CAST(ID AS text) = 销货ID)");
        else
            columns << name;
    }
    sql::Query q(db.connection());
    // On failure the content is a single row holding the error text, which cannot equal the other
    // database's rows, so the comparison fails and shows the error.
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), table.name));
        !s)
        return {s.error()};
    QStringList rows;
    while (q.next() == sql::Step::Row) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = q.value(c);
            // numbers.value gives false past the end of the vector. A non-null but empty value in
            // a number column is written as "null:", so a blank kept by one engine and a NULL kept
            // by the other read alike.
            if (numbers.value(c) && !v.isNull() && sql::text(v).isEmpty()) {
                cells << QStringLiteral("null:");
                continue;
            }
            // The tag comes from the variant's type as the driver returns it. A value held as a
            // double, such as 100.005, gives "real:100.005"; one held as text gives
            // "text:100.005", which would differ.
            const char* type = v.isNull()                              ? "null"
                               : v.typeId() == QMetaType::Double       ? "real"
                               : v.typeId() == QMetaType::LongLong     ? "integer"
                                                                       : "text";
            cells << QLatin1String(type) + QLatin1Char(':') + sql::text(v);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting drops the engine's row order, so only the set of rows is compared.
    rows.sort();
    return rows;
}

} // namespace

class TestInvoiceExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Opened once in initTestCase and shared by every case that uses the fixture's five invoices.
    std::shared_ptr<Database> m_db;

    QString out(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // The shared database lives in m_dir under the same name that refusedTargets links to and
    // tries to overwrite.
    void initTestCase() {
        m_db =
            Database::open(ConnectionDescription::sqliteFile(m_dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        QVERIFY(m_db);
        invoicefixture::fill(*m_db);
    }

    void sheetsInTheImportLayout() {
        const QString path = out(QStringLiteral("all.xlsx"));
        // A default filter and order export everything: the fixture's five invoices and three
        // lines.
        const auto outcome = invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), path);
        QVERIFY(outcome.ok());
        QCOMPARE(outcome->invoices, qint64(5));
        QCOMPARE(outcome->lines, qint64(3));

        // readback gives each row as cells joined by bars, each cell tagged S for text, N for
        // number, D for date and E for empty; row 0 is the headings.
        const QStringList headers = readback::rows(path, QStringLiteral("主信息"));
        QCOMPARE(headers.value(0),
                 QStringLiteral("S:发票号|S:校验码|S:开票日期|S:地区代码|S:不含税总额|S:总税额|"
                                "S:总金额|S:销货ID|S:购货ID|S:版本号|S:X_收款人|S:X_复核|"
                                "S:X_开票人|S:X_备注1|S:X_备注2|S:X_备注3|S:X_备注4|S:票种"));
        QCOMPARE(readback::firstColumn(path, QStringLiteral("主信息")),
                 QStringList({"00000010", "00000009", "00000003", "00000002", "00000001"}));
        // Texts stay texts (leading zeros, the twenty-digit check code), amounts are numbers with
        // every digit, the date is a date.
        QCOMPARE(headers.value(3),
                 QStringLiteral("S:00000003|S:01234567890123456789|D:2026-02-28|S:4400|"
                                "N:123456789012.34|N:20987654132.1|N:144444443144.44|S:1|S:1|"
                                "S:84|S:张三|S:李四|S:王五|E:|E:|E:|E:|S:专用发票"));

        // The lines sheet has its own headings in row 0, and the rows after it start with the
        // invoice number they belong to.
        const QStringList lines = readback::rows(path, QStringLiteral("开出商品明细"));
        QCOMPARE(lines.value(0),
                 QStringLiteral("S:发票号|S:商品名称|S:规格型号|S:单位|S:数量|S:单价|S:含税单价|"
                                "S:金额|S:税率|S:税额|S:含税总额|S:税率类型"));
        // In the order of their invoices, each invoice's lines in order of entry.
        QCOMPARE(lines.mid(1), QStringList({
                                   "S:00000003|S:商品1|S:型号|S:个|S:1|N:100|N:117|N:100|N:0.17|N:17|N:117|S:税率",
                                   "S:00000002|S:商品1|S:型号|S:个|S:1|N:100|N:117|N:100|N:0.17|N:17|N:117|S:税率",
                                   "S:00000002|S:商品2|S:型号|S:个|S:2|N:100|N:117|N:200|N:0.17|N:34|N:234|S:税率",
                               }));

        // The cipher rows in the invoices' order, and the parties they name with their keys.
        const QString cipher = QStringLiteral("|S:0123456789/*-+<>01234").repeated(4);
        // The 密码区 sheet has one row per invoice, in the same order as 主信息, with the same cell in
        // each of its four columns.
        QCOMPARE(readback::rows(path, QStringLiteral("密码区")),
                 QStringList({"S:发票号|S:密码区1|S:密码区2|S:密码区3|S:密码区4", "S:00000010" + cipher,
                              "S:00000009" + cipher, "S:00000003" + cipher, "S:00000002" + cipher,
                              "S:00000001" + cipher}));
        // Each party comes back with its numeric key and its name only; the headings still list
        // every party column.
        QCOMPARE(readback::rows(path, QStringLiteral("购货单位")),
                 QStringList({"S:ID|S:G_名称|S:G_识别号|S:G_地址电话|S:G_开户行", "N:1|S:甲贸易有限公司",
                              "N:2|S:乙%科技", "N:3|S:丙_公司"}));
        QCOMPARE(readback::rows(path, QStringLiteral("销货单位")),
                 QStringList({"S:ID|S:X_名称|S:X_识别号|S:X_地址电话|S:X_开户行|S:X_收款人|S:X_复核|S:X_开票人",
                              "N:1|S:东方实业", "N:2|S:西部_商行"}));
    }

    // A sheet that passes the rows a sheet holds goes on in "name(2)" … with the same headings; the
    // rows keep their order across the sheets.
    void longSheetsGoOnInTheNext() {
        // Builds the workbook step by step instead of calling write, so that the sheet size can be
        // set first.
        const QString path = out(QStringLiteral("continued.xlsx"));
        invoiceexport::Workbook workbook(path);
        // The limit counts the heading row, so each sheet holds two data rows. Five invoices fill
        // three sheets (2, 2 and 1 rows), three lines fill two, five cipher rows fill three, three
        // buyers fill two, and two sellers fit in one.
        workbook.setRowsPerSheet(3); // the headings and two rows
        // The order of calls is open, then fill, then commit; each must succeed before the next.
        QVERIFY(workbook.open().ok());
        QVERIFY(workbook.fill(*m_db, InvoiceFilter(), InvoiceOrder()).ok());
        QVERIFY(workbook.commit().ok());
        const QStringList sheets{"主信息", "主信息(2)", "主信息(3)", "开出商品明细", "开出商品明细(2)",
                                 "密码区", "密码区(2)", "密码区(3)", "购货单位", "购货单位(2)", "销货单位",
                                 "作废发票", "红字发票"};
        QCOMPARE(readback::sheetNames(path), sheets);
        QStringList numbers;
        for (const QString& sheet : sheets.mid(0, 3)) {
            // Every continuation sheet repeats the heading row of the first 主信息 sheet.
            QCOMPARE(readback::rows(path, sheet).value(0), readback::rows(path, QStringLiteral("主信息")).value(0));
            numbers += readback::firstColumn(path, sheet);
        }
        // Read sheet after sheet, the invoice numbers come back in the same order as a single
        // sheet would hold them.
        QCOMPARE(numbers, QStringList({"00000010", "00000009", "00000003", "00000002", "00000001"}));
        QCOMPARE(readback::firstColumn(path, QStringLiteral("开出商品明细")), QStringList({"00000003", "00000002"}));
        QCOMPARE(readback::firstColumn(path, QStringLiteral("开出商品明细(2)")), QStringList({"00000002"}));
        // The third buyer, key 3, is the one row that spills into the second buyers sheet.
        QCOMPARE(readback::firstColumn(path, QStringLiteral("购货单位(2)")), QStringList({"3"}));
    }

    // A text longer than an Excel cell holds is never cut: the export is refused, naming the invoice
    // and the column, and nothing is written.
    void aTextTooLongForACellRefusesTheExport_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // 32767 characters are at the limit and pass; 32768 are refused.
        QTest::newRow("at the limit") << QString(32767, QChar(u'长')) << false;
        QTest::newRow("one more") << QString(32768, QChar(u'长')) << true;
        // A character outside the basic plane counts twice, as Excel counts it.
        QTest::newRow("wide characters") << QString(32766, QChar(u'a')) + QString::fromUcs4(U"😀") << true;
    }
    void aTextTooLongForACellRefusesTheExport() {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        auto db =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        InvoiceHeader h = invoicefixture::header(QStringLiteral("00000042"), QStringLiteral("2026-05-09"), 1,
                                                 {"1", "0.17", "1.17"});
        // remarks[2] is written to the X_备注3 column, which is field 15 of the 主信息 row and the
        // column the refusal names.
        h.remarks[2] = text;
        invoicefixture::addInvoice(*db, h);
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        // An earlier file at the target lets the refused case show that nothing was written over
        // it.
        writeFile(path, "earlier workbook");
        const auto outcome = invoiceexport::write(*db, InvoiceFilter(), InvoiceOrder(), path);
        if (!refused) {
            // On success the whole text is in the cell, with no cut.
            QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
            QCOMPARE(readback::rows(path, QStringLiteral("主信息")).value(1).split(QLatin1Char('|')).value(15),
                     QStringLiteral("S:") + text);
            return;
        }
        // A refusal is reported as ErrorKind::Refused, and its message names the invoice and the
        // column.
        QCOMPARE(int(outcome.kind()), int(ErrorKind::Refused));
        QCOMPARE(outcome.error(), QStringLiteral("发票“00000042”的“X_备注3”超过了Excel单元格的上限（32767个字符），未导出。"));
        QCOMPARE(readFile(path), QByteArray("earlier workbook"));
    }

    // What the invoice import makes of the workbook, in a new database, is what was exported.
    void importsAgainAsItWas() {
        const QString path = out(QStringLiteral("roundtrip.xlsx"));
        QVERIFY(invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), path).ok());
        sheet::ReaderOptions reader;
        // The reader is given the program from HEMLUN_SHEET_PROGRAM, as each import in this file
        // is.
        reader.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
        QTemporaryDir dir;
        auto fresh =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        // The workbook is imported as invoices into an empty database opened in its own temporary
        // folder.
        const Result<exchange::ImportCounts> counts =
            exchange::importWorkbook(*fresh, exchange::ImportKind::Invoices, path, reader);
        QVERIFY2(counts.ok(), qPrintable(counts.error()));
        // The import counts match what the export wrote: five invoices and three lines.
        QCOMPARE(counts->rows, qint64(5));
        QCOMPARE(counts->lines, qint64(3));

        const InvoiceQuery before(*m_db), after(*fresh);
        // One page of 100 rows holds all five invoices. Both lists are compared position by
        // position, so both databases must list them in the same default order.
        const auto original = before.page(InvoiceFilter(), InvoiceOrder(), 0, 100).value();
        const auto imported = after.page(InvoiceFilter(), InvoiceOrder(), 0, 100).value();
        QCOMPARE(imported.size(), original.size());
        for (int i = 0; i < original.size(); ++i) {
            const InvoiceHeader& a = original[i];
            const InvoiceHeader& b = imported[i];
            // Keys are compared too: into an empty database the seller and buyer keys are expected
            // to come out as they were in the source.
            QCOMPARE((QStringList{b.number, b.checkCode, b.date, b.areaCode, b.totalNet, b.totalTax, b.total,
                                  b.sellerId, b.buyerId, b.version, b.payee, b.reviewer, b.drawer}),
                     (QStringList{a.number, a.checkCode, a.date, a.areaCode, a.totalNet, a.totalTax, a.total,
                                  a.sellerId, a.buyerId, a.version, a.payee, a.reviewer, a.drawer}));
            QCOMPARE(b.remarks, a.remarks);
            // Lines are fetched by invoice number in each database and compared in order, field by
            // field.
            const auto linesBefore = InvoiceStore(*m_db).lines(a.number).value();
            const auto linesAfter = InvoiceStore(*fresh).lines(a.number).value();
            QCOMPARE(linesAfter.size(), linesBefore.size());
            for (int l = 0; l < linesBefore.size(); ++l) {
                const InvoiceLine& x = linesBefore[l];
                const InvoiceLine& y = linesAfter[l];
                QCOMPARE((QStringList{y.goodsName, y.specModel, y.unit, y.quantity, y.unitPrice,
                                      y.unitPriceWithTax, y.amount, y.taxRate, y.tax, y.totalWithTax}),
                         (QStringList{x.goodsName, x.specModel, x.unit, x.quantity, x.unitPrice,
                                      x.unitPriceWithTax, x.amount, x.taxRate, x.tax, x.totalWithTax}));
            }
        }
    }

    // Every invoice exported and imported into an empty folder (or server database) gives the same
    // invoices, lines, cipher areas and parties cell for cell, untidy stored values included.
    void everyTableComesBackCellForCell() {
        QTemporaryDir dir;
        auto source =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("source.mdb")))).value();
        invoicefixture::fill(*source);
        // The date is not in dashed form, and the amounts carry more decimals than cents, to check
        // that stored values come back as stored rather than reformatted.
        InvoiceHeader untidy = invoicefixture::header(QStringLiteral("00000042"), QStringLiteral("2026/5/9"), 2,
                                                      {"100.005", "13.0007", "113.0057"});
        // A byte order mark at the start of a remark, and tabs, newlines, carriage returns and
        // backslashes in another, must survive the round trip unchanged.
        untidy.remarks[3] = QStringLiteral("\uFEFF备注");
        untidy.remarks[2] = QStringLiteral("制表\t换行\n回车\r反斜杠\\N \\");
        invoicefixture::addInvoice(*source, untidy);
        InvoiceLine line;
        line.invoiceNumber = untidy.number;
        // Leading zeros in a quantity and a rate with sixteen decimals are further values that
        // must not be turned into numbers.
        line.quantity = QStringLiteral("0010");
        line.amount = QStringLiteral("100.005");
        line.taxRate = QStringLiteral("0.1299999999999999");
        QVERIFY(InvoiceStore(*source).addLine(line).ok());
        QSqlQuery q(source->connection());
        // Each buyer gets a tax id and an address built from its key, e.g. key 3 gets 914400003
        // and "地址 3", the same content as the party added to the target below.
        QVERIFY(q.exec(QStringLiteral("UPDATE 购货单位 SET G_识别号 = '91440000' || ID, G_地址电话 = '地址 ' || ID")));
        // Voids invoice 00000002, which gives the one void mark the import counts.
        QVERIFY(VoidStore(*source)
                    .markVoided({QStringLiteral("00000002"), QStringLiteral("购方信息有误：名称"), QStringLiteral("张三"),
                                 QStringLiteral("PC-1"), QDateTime(QDate(2026, 2, 3), QTime(10, 30, 5))})
                    .ok());
        // The red-letter link is inserted with plain SQL, so the red-letter sheet has a row to
        // carry over.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 红字发票(发票号, 原发票代码, 原发票号, 红字信息表编号) VALUES "
                                      "('00000001', '4400', '00000003', '4403012612000001')")));

        const QString path = dir.filePath(QStringLiteral("every.xlsx"));
        QVERIFY(invoiceexport::write(*source, InvoiceFilter(), InvoiceOrder(), path).ok());
        auto target = Database::open(testDatabase(dir, QStringLiteral("target.mdb"))).value();
        // The target already knows one of the buyers, under another key.
        Party known;
        known.name = QStringLiteral("丙_公司");
        known.taxId = QStringLiteral("914400003");
        known.addressPhone = QStringLiteral("地址 3");
        // The target holds this buyer before the import, with the same content as source buyer 3.
        // A match therefore has to be made by content, and contentOf compares buyers by content
        // rather than by key.
        QVERIFY(PartyStore(*target, PartyStore::Kind::Buyer).insert(known).ok());
        sheet::ReaderOptions reader;
        reader.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
        const Result<exchange::ImportCounts> counts =
            exchange::importWorkbook(*target, exchange::ImportKind::Invoices, path, reader);
        QVERIFY2(counts.ok(), qPrintable(counts.error()));
        QCOMPARE(counts->voided, qint64(1));
        QCOMPARE(counts->redLetters, qint64(1));

        // All seven tables are compared, including the void marks and red-letter links, each as
        // sorted typed text.
        for (const tables::Table* table : {&tables::invoiceHeaders(), &tables::invoiceLines(), &tables::cipherAreas(),
                                           &tables::buyers(), &tables::sellers(), &tables::voidMarks(),
                                           &tables::redLetterLinks()})
            QCOMPARE(contentOf(*target, *table), contentOf(*source, *table));
        // The voided invoice is voided there too, and out of the sums.
        QCOMPARE(InvoiceQuery(*target).sums(InvoiceFilter()).value().voided, qint64(1));
    }

    void textsComeBackAsTyped() {
        QTemporaryDir dir;
        auto db =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        InvoiceHeader h = invoicefixture::header(QStringLiteral("00000042"), QStringLiteral("2026-05-09"), 1,
                                                 {"1", "0.17", "1.17"});
        // Quotes, angle brackets and an entity must come back as typed, not escaped or unescaped.
        h.remarks[0] = QStringLiteral("O'Brien \"引号\" <b>&amp; 'x'");
        // 600 characters is long but well under the cell limit, so it is written whole.
        h.remarks[1] = QString(600, QChar(u'长'));
        // Leading and trailing spaces are kept rather than trimmed.
        h.remarks[2] = QStringLiteral("  两端空格  ");
        h.remarks[3] = QStringLiteral("\uFEFF备注，前有字节顺序标记");
        h.date = QStringLiteral("五月九日"); // not a date the invoice reader takes: kept as text
        invoicefixture::addInvoice(*db, h);
        InvoiceLine line;
        line.invoiceNumber = h.number;
        line.quantity = QStringLiteral("0010"); // a text column: its text, not the number 10
        QVERIFY(InvoiceStore(*db).addLine(line).ok());
        const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
        QVERIFY(invoiceexport::write(*db, InvoiceFilter(), InvoiceOrder(), path).ok());
        // Row 1 is the single invoice; its fields split on bars, with field 2 the date and fields
        // 13 to 16 the four remarks.
        const QStringList row =
            readback::rows(path, QStringLiteral("主信息")).value(1).split(QLatin1Char('|'));
        QCOMPARE(row.value(2), QStringLiteral("S:") + h.date);
        QCOMPARE(row.value(13), QStringLiteral("S:") + h.remarks[0]);
        QCOMPARE(row.value(14), QStringLiteral("S:") + h.remarks[1]);
        QCOMPARE(row.value(15), QStringLiteral("S:") + h.remarks[2]);
        QCOMPARE(row.value(16), QStringLiteral("S:") + h.remarks[3]);
        // Columns the line left empty read back as E:, while the quantity stays the text 0010; the
        // last column reads 零税率 though the line set no rate.
        QCOMPARE(readback::rows(path, QStringLiteral("开出商品明细")).value(1), QStringLiteral("S:00000042|E:|E:|E:|S:0010|E:|E:|E:|E:|E:|E:|S:零税率"));
    }

    void followsTheConditionsAndOrder_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<InvoiceOrder>("order");
        QTest::addColumn<QStringList>("invoices");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("buyers"); // the keys of the buyers sheet
        InvoiceFilter buyer;
        // Three invoices match the buyer, listed by ascending total. Only 00000003 among them has
        // lines, and the buyers sheet holds only the parties these invoices name, here key 1.
        buyer.buyerContains = QStringLiteral("甲");
        QTest::newRow("buyer, by total")
            << buyer << InvoiceOrder({InvoiceColumn::Total, Qt::AscendingOrder})
            << QStringList({"00000001", "00000009", "00000003"}) << QStringList({"00000003"}) << QStringList({"1"});
        InvoiceFilter seller;
        seller.sellerContains = QStringLiteral("东方");
        // Lines follow the invoice order: both lines of 00000002 come before the one of 00000003,
        // and invoices without lines add none.
        QTest::newRow("seller, by buyer name")
            << seller << InvoiceOrder({InvoiceColumn::BuyerName, Qt::AscendingOrder})
            << QStringList({"00000002", "00000001", "00000003", "00000009"})
            << QStringList({"00000002", "00000002", "00000003"}) << QStringList({"1", "2"});
        InvoiceFilter numberAndTotal;
        numberAndTotal.numberContains = QStringLiteral("0");
        // Totals are given in cents, so this keeps totals from 0.22 to 1170.00, combined with a
        // number containing 0.
        numberAndTotal.totalFromCents = 22;
        numberAndTotal.totalToCents = 117000;
        QTest::newRow("part of the number and a total range, by seller name")
            << numberAndTotal << InvoiceOrder({InvoiceColumn::SellerName, Qt::DescendingOrder})
            << QStringList({"00000010", "00000009", "00000002"}) << QStringList({"00000002", "00000002"})
            << QStringList({"1", "2", "3"});
    }
    void followsTheConditionsAndOrder() {
        QFETCH(InvoiceFilter, filter);
        QFETCH(InvoiceOrder, order);
        QFETCH(QStringList, invoices);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, buyers);
        const QString path = out(QStringLiteral("listed.xlsx"));
        // Every data row writes the same file name, replacing the workbook of the row before.
        const auto outcome = invoiceexport::write(*m_db, filter, order, path);
        QCOMPARE(outcome->invoices, qint64(invoices.size()));
        QCOMPARE(readback::firstColumn(path, QStringLiteral("主信息")), invoices);
        QCOMPARE(readback::firstColumn(path, QStringLiteral("开出商品明细")), lines);
        QCOMPARE(readback::firstColumn(path, QStringLiteral("购货单位")), buyers);
    }

    void aRepeatedNumberHasItsLinesOnce() {
        QTemporaryDir dir;
        auto db =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        // A single invoice number stored twice: once by addInvoice, and again by storeAgain.
        const InvoiceHeader h = invoicefixture::header(QStringLiteral("00000005"),
                                                       QStringLiteral("2026-01-01"), 1, {"300", "51", "351"});
        invoicefixture::addInvoice(*db, h, 2);
        storeAgain(*db, h.number);
        const QString path = dir.filePath(QStringLiteral("twice.xlsx"));
        const auto outcome = invoiceexport::write(*db, InvoiceFilter(), InvoiceOrder(), path);
        // Both headers are exported, but the lines sheet lists the number's lines once, two rows
        // rather than one set per header.
        QCOMPARE(outcome->invoices, qint64(2));
        QCOMPARE(outcome->lines, qint64(2));
        QCOMPARE(readback::firstColumn(path, QStringLiteral("开出商品明细")),
                 QStringList({"00000005", "00000005"}));
    }

    void cancelledOrFailedLeavesTheTargetAsItWas() {
        const QString path = out(QStringLiteral("kept.xlsx"));
        writeFile(path, "earlier workbook");
        QList<qint64> told;
        // The callback returns false on its first call, which stops the export.
        const auto cancelled = invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), path,
                                                    [&](qint64 done, qint64 total) {
                                                        told << done << total;
                                                        return false;
                                                    });
        QCOMPARE(int(cancelled.kind()), int(ErrorKind::Refused));
        // The callback was called once, with 0 done of 5, before any invoice was written; the
        // earlier file is left byte for byte.
        QCOMPARE(told, (QList<qint64>{0, 5}));
        QCOMPARE(readFile(path), QByteArray("earlier workbook"));
    }

    // Nothing but a new or a regular .xlsx file is written; what stood there before stays untouched.
    void refusedTargets_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << QStringLiteral("no such folder/x.xlsx");
        QTest::newRow("a folder") << QStringLiteral("folder.xlsx");
        QTest::newRow("a link to the database") << QStringLiteral("link.xlsx");
        QTest::newRow("the database itself") << QStringLiteral("DataBase.mdb");
    }
    void refusedTargets() {
        QFETCH(QString, name);
        // The folder and the link are made for every row; on later rows they already exist, and
        // the calls simply fail.
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx"));
        QFile::link(m_dir.filePath(QStringLiteral("DataBase.mdb")), out(QStringLiteral("link.xlsx")));
        // The database's bytes are read before the export, so writing through the link or onto the
        // file itself would show up as a difference.
        const QByteArray database = readFile(m_dir.filePath(QStringLiteral("DataBase.mdb")));
        const auto outcome = invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), out(name));
        // Each target is refused as an I/O error with a message, and the folder is still a folder
        // afterwards.
        QCOMPARE(int(outcome.kind()), int(ErrorKind::Io));
        QVERIFY(!outcome.error().isEmpty());
        QCOMPARE(readFile(m_dir.filePath(QStringLiteral("DataBase.mdb"))), database);
        QVERIFY(QFileInfo(out(QStringLiteral("folder.xlsx"))).isDir());
    }

    void progressReachesTheEnd() {
        QList<qint64> told;
        // The callback returns true so that the export runs to the end, and it ignores the total.
        invoiceexport::write(*m_db, InvoiceFilter(), InvoiceOrder(), out(QStringLiteral("progress.xlsx")),
                             [&](qint64 done, qint64) {
                                 told << done;
                                 return true;
                             });
        // Progress starts at 0 and ends at 5, the number of invoices written.
        QCOMPARE(told.first(), qint64(0));
        QCOMPARE(told.last(), qint64(5));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceExport)
#include "test_invoiceexport.moc"
