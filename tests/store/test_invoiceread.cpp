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

    void addInvoice(const QString& number, const QString& buyerKey) {
        InvoiceHeader h;
        h.number = number;
        h.date = QStringLiteral("2026-05-09");
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        h.buyerId = buyerKey;
        h.sellerId = QString::number(m_seller);
        CipherArea c;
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
        QCOMPARE(invoice.buyer.has_value(), named);
        QCOMPARE(invoice.seller->name, QStringLiteral("销货乙"));
        QCOMPARE(invoice.cipher.lines[3], QStringLiteral("丁"));
        QCOMPARE(invoice.lines.size(), 1);
        QCOMPARE(invoice.header.total, QStringLiteral("117"));
    }

    // Another workstation writing while an invoice is read is never seen half-way: the lines read
    // belong to the header read.
    void aWriteDuringTheReadIsNotSeenHalfWay() {
        addInvoice(QStringLiteral("00000002"), QString::number(m_buyer));
        QSqlDatabase other = testSecondConnection(m_db->description(), QStringLiteral("other"));
        QVERIFY(other.isOpen());
        {
            Result<std::optional<StoredInvoice>> read =
                invoiceread::read(*m_db, [&](const InvoiceStore& invoices) {
                    Result<std::optional<InvoiceHeader>> header =
                        invoices.byNumber(QStringLiteral("00000002"));
                    QSqlQuery write(other);
                    write.exec(QStringLiteral("INSERT INTO 开出商品明细(发票号, 商品名称, 金额) "
                                              "VALUES('00000002', '后加的', 50)"));
                    return header;
                });
            QVERIFY(read.ok() && read->has_value());
            QCOMPARE((*read)->header.totalNet, QStringLiteral("100"));
            QCOMPARE((*read)->lines.size(), 1);
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
};

QTEST_MAIN(TestInvoiceRead)
#include "test_invoiceread.moc"
