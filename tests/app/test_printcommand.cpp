/*
 * Drives the print command end to end against seeded temporary data folders, checking its exit
 * status, its standard error and the PDFs it writes. fillDataFolder builds one invoice with two
 * parties and one line. initTestCase applies it to the shared folder, and each test that alters
 * stored data makes a folder of its own so the shared one stays printable. Text, word positions
 * and QR codes are read back from the PDFs with external tools, and those checks are skipped when
 * the tools are absent. The statuses seen here are 0 on success, 1 for wrong arguments, 2 for
 * missing or unusable data and 3 for a refused output path.
 */
#include "../support/pdftools.h"
#include "app/batchcommands.h"
#include "app/commandline.h"
#include "app/datafolder.h"
#include "app/printcommand.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The invoice number fillDataFolder stores; tests look for it in the PDF text and as the QR code's
// only payload.
const QString kNumber = QStringLiteral("00001234");

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// equal.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A seeded data folder holding invoice kNumber with its parties and one line.
void fillDataFolder(const QString& home) {
    // Seeding first gives the folder its database and default templates, which the inserts and
    // every later print rely on.
    QVERIFY(datafolder::seed(home).ok());
    auto db =
        Database::open(ConnectionDescription::sqliteFile(QDir(home).filePath(datafolder::kDatabaseFile)));
    QVERIFY(db.ok());
    const Database& d = *db.value();
    Party buyer;
    // Characters that faces sharing glyphs with radicals (月 and ⽉, 青 and ⻘) used to put
    // into the PDF's text as the radical.
    buyer.name = QStringLiteral("南京青禾文具有限公司");
    buyer.bank = QStringLiteral("工商银行南京月牙湖支行 4301012345");
    buyer.taxId = QStringLiteral("91440101TEST0001");
    Party seller;
    seller.name = QStringLiteral("广州人民日用工业品贸易行");
    seller.taxId = QStringLiteral("91440300TEST0002");
    InvoiceHeader h;
    h.number = kNumber;
    h.date = QStringLiteral("2026-03-09");
    h.areaCode = QStringLiteral("4400123456");
    h.checkCode = QStringLiteral("01234567890123456789");
    h.version = QStringLiteral("84");
    // Each party store returns the new row's id, and the header refers to its buyer and seller by
    // that id as text.
    h.buyerId = QString::number(PartyStore(d, PartyStore::Kind::Buyer).insert(buyer).value());
    h.sellerId = QString::number(PartyStore(d, PartyStore::Kind::Seller).insert(seller).value());
    // The stored totals are zero, yet invoiceToPdf expects the amount in capitals for 1170, the
    // line's total with tax, so the printed total comes from the lines and not from these fields.
    h.totalNet = h.totalTax = h.total = QStringLiteral("0");
    CipherArea c;
    c.lines = {QStringLiteral("0123456789/*-+<>01234"), QStringLiteral("0123456789/*-+<>01234"),
               QStringLiteral("0123456789/*-+<>01234"), QStringLiteral("0123456789/*-+<>>>234")};
    InvoiceStore invoices(d);
    QVERIFY(invoices.insert(h, c).ok());
    InvoiceLine l;
    l.invoiceNumber = kNumber;
    l.goodsName = QStringLiteral("办公椅");
    l.specModel = QStringLiteral("A-3");
    l.unit = QStringLiteral("把");
    l.quantity = QStringLiteral("10");
    l.unitPrice = QStringLiteral("100.00000000");
    l.unitPriceWithTax = QStringLiteral("117");
    l.amount = QStringLiteral("1000.00");
    l.taxRate = QStringLiteral("0.17");
    l.tax = QStringLiteral("170.00");
    l.totalWithTax = QStringLiteral("1170");
    QVERIFY(invoices.addLine(l).ok());
    // Print the QR code too.
    QVERIFY(PrintSettingsStore(d).setOptionString(QStringLiteral("1,1,1,1,1,1,1,1,1,1,1,0")).ok());
}

#ifdef Q_OS_UNIX
// Runs the print command with its standard error captured into `said`.
int runCapturingStderr(const QStringList& arguments, const QString& home, QString& said) {
    // The capture file is opened before descriptor 2 is touched, so a failure aborts with the real
    // standard error still in place.
    QTemporaryFile captured;
    if (!captured.open())
        qFatal("no file to capture standard error");
    // Flushing before the redirect keeps earlier buffered output out of the capture; the flush
    // after the run makes sure everything the command wrote reaches the file before descriptor 2
    // is restored.
    std::fflush(stderr);
    // A duplicate of the real standard error, put back on descriptor 2 after the run and then
    // closed.
    const int savedStderr = dup(2);
    dup2(captured.handle(), 2);
    const int status = printcommand::run(arguments, home);
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    // The command wrote through the shared descriptor, which left the offset at the end, so rewind
    // before reading.
    captured.seek(0);
    said = QString::fromUtf8(captured.readAll());
    return status;
}
#endif

// Changes the database of the data folder `home` as another program might have, before a print.
bool changeStoredData(const QString& home, const QString& statement, const QVariant& value = QVariant()) {
    // Opens a separate connection to the same file, the way another program would, rather than
    // going through any store.
    auto db = Database::open(ConnectionDescription::sqliteFile(QDir(home).filePath(datafolder::kDatabaseFile)));
    if (!db)
        return false;
    QSqlQuery q(db.value()->connection());
    if (!q.prepare(statement))
        return false;
    // The statement takes at most one placeholder; an invalid QVariant means it has none.
    if (value.isValid())
        q.addBindValue(value);
    // Any failure to open, prepare or execute returns false, which the caller's QVERIFY turns into
    // a test failure.
    return q.exec();
}

} // namespace

class TestPrintCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    const QString m_number = kNumber;

    // Output files go straight into the data folder; pdfNeverReplacesTheDataFolderFiles shows that
    // a new PDF there is allowed.
    QString pdf(const QString& name) const { return m_home.filePath(name); }
    QString home() const { return m_home.path(); }

private slots:
    // Tests that only read share this folder, so none of them may change its stored data.
    void initTestCase() { fillDataFolder(m_home.path()); }

    // --help: the start, every command once, then --help itself.
    void usageListsEveryCommandOnce() {
        const QString text = batchcommands::usage();
        QVERIFY(text.startsWith(QStringLiteral("用法：\n  hemlun [--home DIR]  ")));
        QVERIFY(text.endsWith(
            QStringLiteral("  hemlun --help                                         显示本说明\n")));
        // Each fragment is counted rather than just searched for, so a duplicated line fails just
        // as a missing one does.
        QCOMPARE(text.count(QStringLiteral("用法：")), 1);
        for (const char* command : {"print invoice NUMBER", "print invoices (", "print list", "print calibration", "export invoices",
                                    "import {", "backup FOLDER", "restore FOLDER", "stats --by", "--help"})
            QCOMPARE(text.count(QString::fromUtf8(command)), 1);
    }

    void invoiceToPdf() {
        const QString out = pdf(QStringLiteral("invoice.pdf"));
        // The file's existence is checked before the tool probe, so the command's success is
        // tested even where no text can be extracted.
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", out}, m_home.path()), 0);
        QVERIFY(QFile::exists(out));
        if (!pdftools::has(QStringLiteral("pdftotext")) || !pdftools::has(QStringLiteral("zbarimg")))
            QSKIP("pdftotext or zbarimg is not installed");
        const QString text = pdftools::pageText(out, 1);
        // Besides the stored names, this checks values the command formats itself: the rate 0.17
        // shown as a percentage, the date rewritten from its ISO form, and the total in capitals.
        for (const QString& expected :
             {m_number, QStringLiteral("南京青禾文具有限公司"),
              QStringLiteral("工商银行南京月牙湖支行 4301012345"), QStringLiteral("广州人民日用工业品贸易行"),
              QStringLiteral("办公椅"), QStringLiteral("1000.00"), QStringLiteral("17%"),
              QStringLiteral("2026年03月09日"), QStringLiteral("壹仟壹佰柒拾圆整")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        // Decodes the QR codes on page 1 and expects exactly one, carrying nothing but the invoice
        // number.
        QCOMPARE(pdftools::qrCodes(out, 1, 300, m_home.path()), QStringList{m_number});
    }

    // The stock's number face is not installed here: the face chosen for it prints, and a job that
    // fits its template says nothing.
    void chosenNumberFaceIsNotReported() {
#ifndef Q_OS_UNIX
        QSKIP("standard error is captured through its file descriptor");
#else
        QString said;
        // With the faces found on this machine the run has to leave standard error completely
        // empty; any warning fails the comparison.
        QCOMPARE(runCapturingStderr({"print", "invoice", m_number, "--pdf", pdf(QStringLiteral("quiet.pdf"))},
                                    m_home.path(), said),
                 0);
        QCOMPARE(said, QString());
#endif
    }

    void sampleLeavesQuantityAndPriceOut() {
        const QString out = pdf(QStringLiteral("sample.pdf"));
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", out, "--sample"}, m_home.path()),
                 0);
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString text = pdftools::pageText(out, 1);
        // The amount still prints while the unit price's stored text does not, so --sample drops
        // only the quantity and price.
        QVERIFY(text.contains(QStringLiteral("1000.00")));
        QVERIFY(!text.contains(QStringLiteral("100.00000000")));
    }

    // --background adds the form artwork, set as text in an embedded face, and leaves every word of
    // the invoice where it was; the page stays small.
    void backgroundAddsTheArtworkAndKeepsTheValues() {
        const QString plain = pdf(QStringLiteral("plain.pdf"));
        const QString withArtwork = pdf(QStringLiteral("artwork.pdf"));
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", plain}, m_home.path()), 0);
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", withArtwork, "--background"},
                                   m_home.path()),
                 0);
        // Caps the page with artwork at 200 KiB, and a failure reports the actual size.
        QVERIFY2(QFileInfo(withArtwork).size() < 200 * 1024,
                 qPrintable(QString::number(QFileInfo(withArtwork).size())));
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString artworkText = pdftools::pageText(withArtwork, 1);
        for (const QString& caption :
             {QStringLiteral("增值税普通发票"), QStringLiteral("纳税人识别号："),
              QStringLiteral("价税合计（大写）"), QStringLiteral("销货单位：（章）")}) {
            QVERIFY2(artworkText.contains(caption),
                     qPrintable(caption + QStringLiteral(" not in:\n") + artworkText));
            // Each caption is absent from the plain page, so it can only come from the artwork,
            // not from the values.
            QVERIFY(!pdftools::pageText(plain, 1).contains(caption));
        }
        const QVector<pdftools::Word> values = pdftools::words(plain, 1);
        // More than 20 words guards against an extraction that found almost nothing, which would
        // let the position check below pass trivially.
        QVERIFY(values.size() > 20);
        const QVector<pdftools::Word> all = pdftools::words(withArtwork, 1);
        for (const pdftools::Word& value : values) {
            // A value counts as kept when a word with the same text has its centre within 0.2 mm,
            // measured as the sum of the x and y offsets.
            const bool kept = std::any_of(all.begin(), all.end(), [&](const pdftools::Word& w) {
                return w.text == value.text &&
                       (w.boxMm.center() - value.boxMm.center()).manhattanLength() < 0.2;
            });
            QVERIFY2(kept, qPrintable(value.text));
        }
    }

    void listToPdf() {
        const QString out = pdf(QStringLiteral("list.pdf"));
        QCOMPARE(printcommand::run({"print", "list", m_number, "--pdf", out}, m_home.path()), 0);
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString text = pdftools::pageText(out, 1);
        // The list carries its own title and the goods lines, not the invoice form.
        QVERIFY(text.contains(QStringLiteral("普通发票销货清单")));
        QVERIFY(text.contains(QStringLiteral("办公椅")));
    }

    // A goods name too long for its box even set small and on two lines: the PDF is written and
    // the operator reads which item was cut.
    void cutItemIsNamedOnStandardError() {
#ifndef Q_OS_UNIX
        QSKIP("standard error is captured through its file descriptor");
#else
        {
            auto db = Database::open(
                ConnectionDescription::sqliteFile(QDir(m_home.path()).filePath(datafolder::kDatabaseFile)));
            QVERIFY(db.ok());
            InvoiceHeader h;
            h.number = QStringLiteral("00001235");
            h.date = QStringLiteral("2026-03-10");
            // This invoice uses the other version's template and has no parties or cipher area;
            // only its overlong goods name matters here.
            h.version = QStringLiteral("108");
            h.totalNet = h.totalTax = h.total = QStringLiteral("0");
            InvoiceStore invoices(*db.value());
            QVERIFY(invoices.insert(h, {}).ok());
            InvoiceLine l;
            l.invoiceNumber = h.number;
            l.goodsName = QString(120, QChar(u'纸'));
            QVERIFY(invoices.addLine(l).ok());
        }
        const QString out = pdf(QStringLiteral("cut.pdf"));
        QString said;
        // A cut name is not a failure: status 0 and a written file, with the cut reported only on
        // standard error.
        QCOMPARE(runCapturingStderr({"print", "invoice", "00001235", "--pdf", out}, m_home.path(), said), 0);
        QVERIFY(QFile::exists(out));
        QVERIFY2(said.contains(QStringLiteral("“商品名称1”的文字太长，放不下的部分未打印")),
                 qPrintable(said));
#endif
    }

    // A voided invoice prints only as the copy for the file, 作废 across the page, alone or in a range,
    // and standard error says so.
    void aVoidedInvoicePrintsAsTheCopyMarkedVoided() {
#ifndef Q_OS_UNIX
        QSKIP("standard error is captured through its file descriptor");
#else
        QTemporaryDir home;
        fillDataFolder(home.path());
        // The void record goes straight into the table, in a folder of its own, so the shared
        // invoice keeps printing normally for the other tests.
        QVERIFY(changeStoredData(home.path(),
                                 QStringLiteral("INSERT INTO 作废发票(发票号, 作废原因, 作废账户, 作废工作站, 作废时间) "
                                                "VALUES(?, '退货', 'admin', 'pc', '2026-03-09T10:00:00')"),
                                 m_number));
        const QString one = home.filePath(QStringLiteral("one.pdf"));
        const QString range = home.filePath(QStringLiteral("range.pdf"));
        QString said;
        // The single print and the range print word the void notice differently, so each message
        // is checked right after its own run; the second capture replaces said.
        QCOMPARE(runCapturingStderr({"print", "invoice", m_number, "--pdf", one}, home.path(), said), 0);
        QVERIFY2(said.contains(QStringLiteral("发票号%1已作废，打印的是标有“作废”的存档副本。").arg(m_number)),
                 qPrintable(said));
        QCOMPARE(runCapturingStderr({"print", "invoices", "--from-number", m_number, "--to-number", m_number,
                                     "--pdf", range},
                                    home.path(), said),
                 0);
        QVERIFY2(said.contains(QStringLiteral("发票%1：已作废，打印的是标有“作废”的存档副本。").arg(m_number)),
                 qPrintable(said));
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        // Both documents must show the void mark together with the invoice number on page 1.
        for (const QString& out : {one, range}) {
            const QString text = pdftools::pageText(out, 1);
            QVERIFY2(text.contains(QStringLiteral("作废")) && text.contains(m_number), qPrintable(text));
        }
#endif
    }

    // One document, one page per invoice, in number order whatever the order of entry; the range's
    // ends are included and what lies outside is left out.
    void invoicesInOneDocumentInNumberOrder_data() {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QStringList>("pages"); // the number each page shows, in order
        // The number range includes both of its ends and 00002005, whose date lies outside the
        // date range; 00002001 and 00002011 are left out.
        QTest::newRow("numbers") << QStringList{"--from-number", "00002003", "--to-number", "00002010"}
                                 << QStringList{"00002003", "00002005", "00002010"};
        // Picking by date gives 00002001, 00002003 and 00002010, and the pages still follow number
        // order although 00002001 was entered after the other two.
        QTest::newRow("dates") << QStringList{"--from", "2026-04-02", "--to", "2026-04-30"}
                               << QStringList{"00002001", "00002003", "00002010"};
    }
    void invoicesInOneDocumentInNumberOrder() {
        QFETCH(QStringList, range);
        QFETCH(QStringList, pages);
        QTemporaryDir home;
        QVERIFY(datafolder::seed(home.path()).ok());
        {
            auto db = Database::open(
                ConnectionDescription::sqliteFile(QDir(home.path()).filePath(datafolder::kDatabaseFile)));
            QVERIFY(db.ok());
            // Entered out of number order; 00002005 dated before the range, 00002011 after the numbers.
            const QList<std::pair<const char*, const char*>> invoices = {
                {"00002010", "2026-04-30"}, {"00002003", "2026-04-02"}, {"00002005", "2026-04-01"},
                {"00002001", "2026-04-15"}, {"00002011", "2026-05-01"}};
            for (const auto& [number, date] : invoices) {
                InvoiceHeader h;
                h.number = QString::fromLatin1(number);
                h.date = QString::fromLatin1(date);
                h.version = QStringLiteral("84");
                h.totalNet = h.totalTax = h.total = QStringLiteral("0");
                // Headers only, with no lines or parties, because each page is told apart by its
                // number alone.
                QVERIFY(InvoiceStore(*db.value()).insert(h, {}).ok());
            }
        }
        const QString out = home.filePath(QStringLiteral("batch.pdf"));
        QCOMPARE(printcommand::run(QStringList{"print", "invoices"} + range + QStringList{"--pdf", out}, home.path()),
                 0);
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        // The page count is read from the document info, where the label is padded to a fixed
        // column.
        QVERIFY2(pdftools::info(out).contains(QStringLiteral("Pages:           %1").arg(pages.size())),
                 qPrintable(pdftools::info(out)));
        for (int page = 1; page <= pages.size(); ++page) {
            const QString text = pdftools::pageText(out, page);
            // Each page must show its own number and none of the other four, so a page holding two
            // invoices or the wrong one fails.
            for (const QString number : {"00002001", "00002003", "00002005", "00002010", "00002011"})
                QCOMPARE(text.contains(number), number == pages.at(page - 1));
        }
    }

    // Every wrong call of print invoices says how to call it and prints nothing.
    void invoicesWithWrongArgumentsShowTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no range") << QStringList{"print", "invoices", "--pdf", "/tmp/x.pdf"};
        // A range needs both ends, and numbers cannot be mixed with dates in one call.
        QTest::newRow("one end") << QStringList{"print", "invoices", "--from-number", "1", "--pdf", "/tmp/x.pdf"};
        QTest::newRow("numbers and dates")
            << QStringList{"print",        "invoices", "--from-number", "1", "--to-number", "2",
                           "--from",       "2026-01-01", "--to",        "2026-01-31", "--pdf", "/tmp/x.pdf"};
        QTest::newRow("not digits")
            << QStringList{"print", "invoices", "--from-number", "1a", "--to-number", "2", "--pdf", "/tmp/x.pdf"};
        QTest::newRow("reversed numbers")
            << QStringList{"print", "invoices", "--from-number", "2", "--to-number", "1", "--pdf", "/tmp/x.pdf"};
        QTest::newRow("reversed dates") << QStringList{"print", "invoices", "--from", "2026-02-01",
                                                       "--to",  "2026-01-01", "--pdf", "/tmp/x.pdf"};
        QTest::newRow("not a date") << QStringList{"print", "invoices", "--from", "2026/01/01",
                                                   "--to",  "2026-01-31", "--pdf", "/tmp/x.pdf"};
        // Without --pdf there is nowhere to print, which counts as a wrong call too.
        QTest::newRow("no output")
            << QStringList{"print", "invoices", "--from-number", "1", "--to-number", "2"};
        // A flag given twice is refused, the same way repeated options are in failures.
        QTest::newRow("--list twice") << QStringList{"print", "invoices", "--from-number", "1", "--to-number",
                                                     "2", "--list", "--list", "--pdf", "/tmp/x.pdf"};
    }
    void invoicesWithWrongArgumentsShowTheUsage() {
#ifndef Q_OS_UNIX
        QSKIP("standard error is captured through its file descriptor");
#else
        QFETCH(QStringList, arguments);
        QString said;
        // Every case exits 1 and prints the usage of print invoices on standard error.
        QCOMPARE(runCapturingStderr(arguments, home(), said), 1);
        QVERIFY2(said.contains(QStringLiteral("用法：")) && said.contains(QStringLiteral("print invoices")),
                 qPrintable(said));
#endif
    }

    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown number")
            << QStringList{"print", "invoice", "99999999", "--pdf", "/tmp/x.pdf"} << 2;
        QTest::newRow("unwritable file")
            << QStringList{"print", "invoice", "00001234", "--pdf", "/nonexistent/dir/x.pdf"} << 3;
        QTest::newRow("no pdf") << QStringList{"print", "invoice", "00001234"} << 1;
        QTest::newRow("unknown kind")
            << QStringList{"print", "receipt", "00001234", "--pdf", "/tmp/x.pdf"} << 1;
        // One of them must not silently win.
        QTest::newRow("pdf twice") << QStringList{"print",      "invoice", "00001234",  "--pdf",
                                                  "/tmp/a.pdf", "--pdf",   "/tmp/b.pdf"}
                                   << 1;
        QTest::newRow("sample twice")
            << QStringList{"print", "invoice", "00001234", "--sample", "--pdf", "/tmp/a.pdf", "--sample"}
            << 1;
        // --pdf as the last argument has no path left to take.
        QTest::newRow("pdf without file") << QStringList{"print", "invoice", "00001234", "--pdf"} << 1;
    }
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(printcommand::run(arguments, m_home.path()), status);
    }

    // The PDF never replaces what the data folder keeps: the database, its journal, a template or
    // the settings, whether named directly or through a link; a PDF file of its own there is fine.
    void pdfNeverReplacesTheDataFolderFiles_data() {
        QTest::addColumn<QString>("target"); // relative to the data folder
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("database") << "DataBase.mdb" << false;
        QTest::newRow("database through a link") << "DataBase.mdb" << true;
        QTest::newRow("journal") << "DataBase.mdb-journal" << false;
        QTest::newRow("settings") << "hemlun.ini" << false;
        QTest::newRow("template") << "默认模板/84.grf" << false;
        QTest::newRow("template through a link") << "默认模板/84.grf" << true;
    }
    void pdfNeverReplacesTheDataFolderFiles() {
        QFETCH(QString, target);
        QFETCH(bool, throughLink);
        const QString path = QDir(home()).filePath(target);
        // A target that seeding does not create, such as the journal, is first made with known
        // content, so any change to it can be seen.
        if (!QFileInfo::exists(path)) {
            QFile journal(path);
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write("journal");
        }
        const QByteArray before = contentOf(path);
        QTemporaryDir elsewhere;
        QString asked = path;
        if (throughLink) {
            // The link sits outside the data folder and points at the protected file, so the
            // refusal must follow the link to where it leads.
            asked = elsewhere.filePath(QStringLiteral("out.pdf"));
            QVERIFY(QFile::link(path, asked));
        }
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", asked}, home()), 3);
        QCOMPARE(contentOf(path), before);
        // The target must still be a plain file and not a link.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());

        // A new PDF inside the data folder is accepted, so the refusals above concern the files it
        // keeps, not the folder itself.
        QCOMPARE(
            printcommand::run({"print", "invoice", m_number, "--pdf", pdf(QStringLiteral("好.pdf"))}, home()),
            0);
    }

    // A pipe, a device or a folder is refused at once (a pipe nobody reads never holds the command)
    // and stays what it was.
    void pdfIntoAPipeOrDeviceIsRefused() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        // A named pipe with owner-only access; mkfifo returns 0 when it was made.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A pipe, a character device and a directory each exit with 3.
        for (const QString& target : {fifo, QStringLiteral("/dev/null"), dir.path()})
            QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", target}, home()), 3);
        // Afterwards the pipe is still a FIFO and /dev/null still a character device, so neither
        // was replaced by a regular file.
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(::stat("/dev/null", &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
    }

    // A party that cannot be read is a database error, never a blank party on the page.
    void unreadablePartyIsADatabaseError() {
        QTemporaryDir other;
        fillDataFolder(other.path());
        // Renaming the buyer table makes reading the party fail while the invoice row is still
        // there; the result must be status 2 and no file.
        QVERIFY(changeStoredData(other.path(), QStringLiteral("ALTER TABLE 购货单位 RENAME TO 旧购货单位")));
        const QString out = other.filePath(QStringLiteral("x.pdf"));
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", out}, other.path()), 2);
        QVERIFY(!QFileInfo::exists(out));
    }

#ifdef Q_OS_UNIX
    // A total the capitals cannot say (one written by another program), or a line amount that is no
    // number, is never printed with its capitals empty: status 2 and a message naming the invoice.
    void totalsThatCannotBePrintedAreRefused_data() {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("message");
        // The number 1e13 has 14 integer digits, one more than the 13 the amount in capitals
        // allows.
        QTest::newRow("ten trillion") << QVariant(1e13)
                                      << "发票“00001234”的价税合计超出大写金额所能表示的范围（整数位不超过13位）。无法打印。";
        // An amount stored as text with a thousands separator is not read as a number.
        QTest::newRow("text") << QVariant(QStringLiteral("1,005.5"))
                              << "发票“00001234”的金额或税额不是数字，无法打印。";
    }
    void totalsThatCannotBePrintedAreRefused() {
        QFETCH(QVariant, amount);
        QFETCH(QString, message);
        QTemporaryDir other;
        fillDataFolder(other.path());
        // The update has no WHERE clause and changes every line, which here is the invoice's
        // single line.
        QVERIFY(changeStoredData(other.path(), QStringLiteral("UPDATE 开出商品明细 SET 金额 = ?"), amount));
        const QString out = other.filePath(QStringLiteral("x.pdf"));
        QString said;
        QCOMPARE(runCapturingStderr({"print", "invoice", m_number, "--pdf", out}, other.path(), said), 2);
        // The message must be the whole of standard error, apart from the surrounding whitespace.
        QCOMPARE(said.trimmed(), message);
        QVERIFY(!QFileInfo::exists(out));
    }
#endif

    // Printing only reads: a folder without a database is a wrong --home, and stays as it was.
    void homeWithoutDatabaseIsRefused() {
        QTemporaryDir empty;
        QCOMPARE(
            printcommand::run({"print", "invoice", m_number, "--pdf", empty.filePath("x.pdf")}, empty.path()),
            2);
        // The folder must still be empty afterwards: a print creates no database file and no PDF.
        QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Template folders named in the database resolve inside the data folder, never through a link.
    void storedTemplateFolderStaysInside_data() {
        QTest::addColumn<QString>("name");
        // Each of these names would lead outside the data folder: up one level, up and across, an
        // absolute path, and a link inside the folder that points at a copy of the templates.
        QTest::newRow("parent") << "..";
        QTest::newRow("climbing") << "../outside";
        QTest::newRow("absolute") << "/tmp";
        QTest::newRow("link") << "链接";
    }
    void storedTemplateFolderStaysInside() {
        QFETCH(QString, name);
        QTemporaryDir other;
        fillDataFolder(other.path());
        // Sound templates outside the data folder, reachable by each of the names above.
        QTemporaryDir outside;
        // Working templates are copied outside, so a refusal can only come from where the folder
        // lies and not from templates being missing.
        for (const QString& file :
             QDir(QDir(other.path()).filePath(QStringLiteral("默认模板"))).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(other.path()).filePath(QStringLiteral("默认模板/") + file),
                                QDir(outside.path()).filePath(file)));
        QVERIFY(QFile::link(outside.path(), QDir(other.path()).filePath(QStringLiteral("链接"))));
        {
            auto db = Database::open(
                ConnectionDescription::sqliteFile(QDir(other.path()).filePath(datafolder::kDatabaseFile)));
            QVERIFY(db.ok());
            PrintSettingsStore settings(*db.value());
            QVERIFY(settings.addFolder(name).ok());
            QVERIFY(settings.selectFolder(name).ok());
        }
        const QString out = other.filePath(QStringLiteral("x.pdf"));
        // Status 2 and no file, just as for other stored data that cannot be used.
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", out}, other.path()), 2);
        QVERIFY(!QFileInfo::exists(out));
    }
    // --home must name a folder, once: falling back to another data folder would print from, or
    // write into, the wrong data.
    void homeOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("home"); // "!" when refused
        QTest::addColumn<QStringList>("rest");
        // --home is removed wherever it stands, and the remaining arguments keep their order.
        QTest::newRow("none") << QStringList{"print", "list", "1"} << "" << QStringList{"print", "list", "1"};
        QTest::newRow("separate") << QStringList{"--home", "/d", "print"} << "/d" << QStringList{"print"};
        QTest::newRow("joined") << QStringList{"print", "--home=/d"} << "/d" << QStringList{"print"};
        QTest::newRow("last without folder") << QStringList{"print", "--home"} << "!" << QStringList();
        // An argument that follows and starts with -- is not taken as the folder.
        QTest::newRow("followed by an option") << QStringList{"--home", "--help"} << "!" << QStringList();
        QTest::newRow("empty") << QStringList{"--home="} << "!" << QStringList();
        QTest::newRow("twice") << QStringList{"--home", "/a", "--home=/b"} << "!" << QStringList();
    }
    void homeOption() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QFETCH(QStringList, rest);
        const Result<commandline::Parsed> parsed = commandline::parse(arguments);
        // "!" marks a refused case; home and the remaining arguments are compared only when
        // parsing succeeds.
        QCOMPARE(parsed.ok(), home != QLatin1String("!"));
        if (parsed) {
            QCOMPARE(parsed->home, home);
            QCOMPARE(parsed->arguments, rest);
        }
    }
};

QTEST_MAIN(TestPrintCommand)
#include "test_printcommand.moc"
