/*
 * Checks that invoiceread returns one stored invoice as a single value, built from its header,
 * cipher area, goods lines and buyer and seller parties. Before each test, init opens a fresh
 * database file in a temporary directory and inserts one buyer and one seller, keeping their IDs.
 * cleanup drops the handle and deletes the file, so the next test starts empty. addInvoice writes
 * a header that names the seller by its ID and the buyer by whatever key the test passes, a
 * four-entry cipher area and one goods line. The tests then read invoices back by number and by
 * each invoicerows choice.
 */
#include "../support/testdatabase.h"
#include "store/database.h"
#include "store/invoiceread.h"
#include "store/invoicestore.h"
#include "store/partystore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Reading one invoice whole: header, cipher area, lines and both parties as one value.
class TestInvoiceRead : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
    qint64 m_buyer = 0;
    qint64 m_seller = 0;

    // Header totals are written as 0, yet the reads expect 117 after the one line of amount 100
    // and tax 17, so the stored totals follow the lines rather than this header.
    void addInvoice(const QString& number, const QString& buyerKey) {
        InvoiceHeader h;
        h.number = number;
        h.date = QStringLiteral("2026-05-09");
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        h.buyerId = buyerKey;
        h.sellerId = QString::number(m_seller);
        CipherArea c;
        // Four distinct entries, so a read can be checked at both ends, index 0 and index 3.
        c.lines = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
        QVERIFY(InvoiceStore(*m_db).insert(h, c).ok());
        QVERIFY(InvoiceStore(*m_db).addLine(line(number, QStringLiteral("100"))).ok());
    }

    static InvoiceLine line(const QString& number, const QString& amount) {
        InvoiceLine l;
        l.invoiceNumber = number;
        l.goodsName = QStringLiteral("办公椅");
        l.amount = amount;
        l.tax = QStringLiteral("17");
        return l;
    }

private slots:
    void init() {
        m_db = Database::open(testDatabase(m_dir, QStringLiteral("DataBase.mdb"))).value();
        Party buyer;
        buyer.name = QStringLiteral("购货甲");
        m_buyer = PartyStore(*m_db, PartyStore::Kind::Buyer).insert(buyer).value();
        Party seller;
        seller.name = QStringLiteral("销货乙");
        m_seller = PartyStore(*m_db, PartyStore::Kind::Seller).insert(seller).value();
    }
    void cleanup() {
        m_db.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("DataBase.mdb")));
    }

    // A key names its party only written as the party's ID is: the lists and the print agree.
    void partyKeysCompareAsText_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("named");
        // With a buyer ID of, say, 1, the keys are "1", "01" and " 1"; only the first matches the
        // ID's text, so only it names the buyer.
        QTest::newRow("the ID") << "" << true;
        QTest::newRow("a leading zero") << "0" << false;
        QTest::newRow("a leading blank") << " " << false;
    }
    void partyKeysCompareAsText() {
        QFETCH(QString, prefix);
        QFETCH(bool, named);
        addInvoice(QStringLiteral("00000001"), prefix + QString::number(m_buyer));
        Result<std::optional<StoredInvoice>> read = invoiceread::byNumber(*m_db, QStringLiteral("00000001"));
        QVERIFY(read.ok() && read->has_value());
        const StoredInvoice& invoice = **read;
        // A key that matches no ID leaves the buyer absent rather than failing the read, and the
        // rest of the invoice still reads.
        QCOMPARE(invoice.buyer.has_value(), named);
        QCOMPARE(invoice.seller->name, QStringLiteral("销货乙"));
        QCOMPARE(invoice.cipher.lines[3], QStringLiteral("丁"));
        QCOMPARE(invoice.lines.size(), 1);
        QCOMPARE(invoice.header.total, QStringLiteral("117"));
    }

    // Each way of choosing an invoice reads that invoice whole: its lines in order of entry, none
    // of another invoice's, and an invoice without lines, cipher row or parties as such.
    void eachChoiceReadsItsInvoiceWhole() {
        addInvoice(QStringLiteral("00000001"), QString::number(m_buyer));
        addInvoice(QStringLiteral("00000003"), QString::number(m_buyer));
        QVERIFY(InvoiceStore(*m_db).addLine(line(QStringLiteral("00000003"), QStringLiteral("200"))).ok());
        InvoiceHeader bare;
        bare.number = QStringLiteral("00000002");
        QVERIFY(InvoiceStore(*m_db).insert(bare, CipherArea()).ok());
        // The cipher row is deleted directly, so the read must cope with an invoice that has none;
        // the expected first cipher entry is then empty text.
        QSqlQuery(m_db->connection()).exec(QStringLiteral("DELETE FROM 密码区 WHERE 发票号 = '00000002'"));
        // Entry order is 00000001, 00000003, 00000002, so middle is the last invoice entered.
        const qint64 middle = InvoiceStore(*m_db).byNumber(bare.number).value()->id;

        // Flattens a read into comparable text: the error, "none" for no invoice, or the number,
        // the buyer name ("-" when absent), the first cipher entry and number:amount for each
        // line.
        const auto numbersAndAmounts = [&](const invoicerows::HeaderChoice& which) {
            const Result<std::optional<StoredInvoice>> read = invoiceread::read(*m_db, which);
            if (!read)
                return QStringList{read.error()};
            if (!read->has_value())
                return QStringList{QStringLiteral("none")};
            QStringList seen{(*read)->header.number, (*read)->buyer ? (*read)->buyer->name : QStringLiteral("-"),
                             (*read)->cipher.lines[0]};
            for (const InvoiceLine& l : (*read)->lines)
                seen << l.invoiceNumber + QLatin1Char(':') + l.amount;
            return seen;
        };
        // latest gives 00000003 even though 00000002 was entered after it.
        QCOMPARE(numbersAndAmounts(invoicerows::latest()),
                 (QStringList{"00000003", "购货甲", "甲", "00000003:100", "00000003:200"}));
        QCOMPARE(numbersAndAmounts(invoicerows::lastEntered()), QStringList({"00000002", "-", ""}));
        // previous and next follow entry order around middle: before it comes 00000003, and after
        // it nothing.
        QCOMPARE(numbersAndAmounts(invoicerows::previous(middle)),
                 (QStringList{"00000003", "购货甲", "甲", "00000003:100", "00000003:200"}));
        QCOMPARE(numbersAndAmounts(invoicerows::next(middle)), QStringList{"none"});
        QCOMPARE(numbersAndAmounts(invoicerows::numbered(QStringLiteral("00000001"))),
                 (QStringList{"00000001", "购货甲", "甲", "00000001:100"}));
    }
};

QTEST_MAIN(TestInvoiceRead)
#include "test_invoiceread.moc"
