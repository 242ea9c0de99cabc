#include "../support/pdftools.h"
#include "app/datafolder.h"
#include "app/printcommand.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "store/printsettingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class TestPrintCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    const QString m_number = QStringLiteral("00001234");

    QString pdf(const QString& name) const { return m_home.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(datafolder::seed(m_home.path()).ok());
        auto db = Database::open(QDir(m_home.path()).filePath(datafolder::kDatabaseFile));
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
        h.number = m_number;
        h.date = QStringLiteral("2026-03-09");
        h.areaCode = QStringLiteral("4400123456");
        h.checkCode = QStringLiteral("01234567890123456789");
        h.version = QStringLiteral("84");
        h.buyerId = QString::number(PartyStore(d, PartyStore::Kind::Buyer).insert(buyer).value());
        h.sellerId = QString::number(PartyStore(d, PartyStore::Kind::Seller).insert(seller).value());
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        CipherArea c;
        c.lines = {QStringLiteral("0123456789/*-+<>01234"), QStringLiteral("0123456789/*-+<>01234"),
                   QStringLiteral("0123456789/*-+<>01234"), QStringLiteral("0123456789/*-+<>>>234")};
        InvoiceStore invoices(d);
        QVERIFY(invoices.insert(h, c).ok());
        InvoiceLine l;
        l.invoiceNumber = m_number;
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

    void invoiceToPdf() {
        const QString out = pdf(QStringLiteral("invoice.pdf"));
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", out}, m_home.path()), 0);
        QVERIFY(QFile::exists(out));
        if (!pdftools::has(QStringLiteral("pdftotext")) || !pdftools::has(QStringLiteral("zbarimg")))
            QSKIP("pdftotext or zbarimg is not installed");
        const QString text = pdftools::pageText(out, 1);
        for (const QString& expected :
             {m_number, QStringLiteral("南京青禾文具有限公司"),
              QStringLiteral("工商银行南京月牙湖支行 4301012345"), QStringLiteral("广州人民日用工业品贸易行"),
              QStringLiteral("办公椅"), QStringLiteral("1000.00"), QStringLiteral("17%"),
              QStringLiteral("2026年03月09日"), QStringLiteral("壹仟壹佰柒拾圆整")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        QCOMPARE(pdftools::qrCodes(out, 1, 300, m_home.path()), QStringList{m_number});
    }

    void sampleLeavesQuantityAndPriceOut() {
        const QString out = pdf(QStringLiteral("sample.pdf"));
        QCOMPARE(printcommand::run({"print", "invoice", m_number, "--pdf", out, "--sample"}, m_home.path()),
                 0);
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString text = pdftools::pageText(out, 1);
        QVERIFY(text.contains(QStringLiteral("1000.00")));
        QVERIFY(!text.contains(QStringLiteral("100.00000000")));
    }

    void listToPdf() {
        const QString out = pdf(QStringLiteral("list.pdf"));
        QCOMPARE(printcommand::run({"print", "list", m_number, "--pdf", out}, m_home.path()), 0);
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const QString text = pdftools::pageText(out, 1);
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
            auto db = Database::open(QDir(m_home.path()).filePath(datafolder::kDatabaseFile));
            QVERIFY(db.ok());
            InvoiceHeader h;
            h.number = QStringLiteral("00001235");
            h.date = QStringLiteral("2026-03-10");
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
        QTemporaryFile captured;
        QVERIFY(captured.open());
        std::fflush(stderr);
        const int savedStderr = dup(2);
        dup2(captured.handle(), 2);
        const int status = printcommand::run({"print", "invoice", "00001235", "--pdf", out}, m_home.path());
        std::fflush(stderr);
        dup2(savedStderr, 2);
        close(savedStderr);
        QCOMPARE(status, 0);
        QVERIFY(QFile::exists(out));
        captured.seek(0);
        const QString said = QString::fromUtf8(captured.readAll());
        QVERIFY2(said.contains(QStringLiteral("“商品名称1”的文字太长，放不下的部分未打印")),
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
    }
    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(printcommand::run(arguments, m_home.path()), status);
    }
};

QTEST_MAIN(TestPrintCommand)
#include "test_printcommand.moc"
