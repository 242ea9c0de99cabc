/*
 * Checks InvoiceDocument against a fresh SQLite file, with no window involved. Each test shows or
 * starts an invoice and edits it. It takes print data from the unsaved document, saves, and
 * expects the stored invoice to print the same values. A second connection opened from the same
 * description plays another workstation, to check that a save does not overwrite that
 * workstation's change.
 */
#include "codes/cipher.h"
#include "printing/storedinvoice.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "workbench/invoicedocument.h"

#include "printdatavalues.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest carry an edit callback as a data column of unsavedPrintsAsSaved.
Q_DECLARE_METATYPE(std::function<void(InvoiceDocument&)>)

// The invoice document without any window: what it prints before a save is what the stored
// invoice prints after it.
class TestInvoiceDocument : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by the test object and reset in cleanup, so the next init can remove the file and open
    // a fresh one.
    std::shared_ptr<Database> m_db;
    // Keys returned by the inserts in init; newInvoicePrintsAsInserted reads these parties back to
    // choose them.
    qint64 m_buyer = 0;
    qint64 m_seller = 0;

    std::optional<Party> party(PartyStore::Kind kind, qint64 id) {
        return PartyStore(*m_db, kind).byId(id).value();
    }

private slots:
    void init() {
        // The directory lasts for the whole test object, so without this removal each test would
        // start on the rows of the one before.
        QFile::remove(m_dir.filePath(QStringLiteral("DataBase.mdb")));
        m_db =
            Database::open(ConnectionDescription::sqliteFile(m_dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        // One buyer and one seller. The seller carries a payee and a drawer, so choosing it can be
        // seen to bring its people into the header.
        Party buyer;
        buyer.name = QStringLiteral("购货甲");
        buyer.taxId = QStringLiteral("91440000B");
        m_buyer = PartyStore(*m_db, PartyStore::Kind::Buyer).insert(buyer).value();
        Party seller;
        seller.name = QStringLiteral("销货乙");
        seller.taxId = QStringLiteral("91440000S");
        seller.payee = QStringLiteral("收款甲");
        seller.drawer = QStringLiteral("开票丙");
        m_seller = PartyStore(*m_db, PartyStore::Kind::Seller).insert(seller).value();
        InvoiceHeader h;
        h.number = QStringLiteral("00000001");
        h.date = QStringLiteral("2026-03-15");
        h.areaCode = QStringLiteral("4400");
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        h.buyerId = QString::number(m_buyer);
        h.version = QString(); // an older row without a version: shown, printed and saved as 84
        CipherArea c;
        c.lines = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        QVERIFY(InvoiceStore(*m_db).insert(h, c).ok());
        InvoiceLine l;
        l.invoiceNumber = h.number;
        // The blanks around the name and the third decimal on the amount give both print paths
        // something to trim or round. The comparisons expect them to agree.
        l.goodsName = QStringLiteral(" 办公椅 ");
        l.amount = QStringLiteral("100.005");
        l.tax = QStringLiteral("17");
        QVERIFY(InvoiceStore(*m_db).addLine(l).ok());
    }
    void cleanup() { m_db.reset(); }

    void unsavedPrintsAsSaved_data() {
        // Each row applies one edit before the save; the first row applies none, so even an
        // untouched document must print as stored.
        QTest::addColumn<std::function<void(InvoiceDocument&)>>("edit");
        QTest::newRow("nothing changed") << std::function<void(InvoiceDocument&)>([](InvoiceDocument&) {});
        QTest::newRow("remark typed") << std::function<void(InvoiceDocument&)>(
            [](InvoiceDocument& d) { d.setText(InvoiceText::Remark2, QStringLiteral("未保存的备注")); });
        QTest::newRow("date set") << std::function<void(InvoiceDocument&)>(
            [](InvoiceDocument& d) { d.setDate(QDate(2026, 4, 1)); });
        QTest::newRow("version switched") << std::function<void(InvoiceDocument&)>([](InvoiceDocument& d) {
            // The version is switched first and a cipher for it is then set by hand, as the form
            // does in two steps.
            d.setVersion(hemlun::CipherVersion::V108);
            d.setCipher({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        });
    }
    void unsavedPrintsAsSaved() {
        QFETCH(std::function<void(InvoiceDocument&)>, edit);
        InvoiceDocument document(*m_db);
        // The outer value() unwraps the read result and the inner one the optional invoice, which
        // init has stored.
        document.show(invoiceread::byNumber(*m_db, QStringLiteral("00000001")).value().value());
        QVERIFY(!document.isChanged());
        edit(document);
        // Print data taken from the document's in-memory invoice, before anything is written.
        const QStringList before = valuesOf(printing::invoicePrintData(document.invoice(), {}));
        // Invoice 00000001 already exists, so the save must be an update, after which the document
        // counts as unchanged.
        QCOMPARE(document.save().kind, InvoiceDocument::SaveOutcome::Kind::Updated);
        QVERIFY(!document.isChanged());
        // Reading the invoice back by number must give exactly the values printed before the save,
        // whatever the edit row did.
        QCOMPARE(valuesOf(printing::storedInvoice(*m_db, QStringLiteral("00000001")).value().value()),
                 before);
    }

    // A new invoice: the seller brings its people, and once inserted it prints as it did unsaved.
    void newInvoicePrintsAsInserted() {
        InvoiceDocument document(*m_db);
        // lastEntered gives 00000001, the only invoice, so startNew proposes the next number,
        // 00000002, dated as given.
        document.startNew(InvoiceStore(*m_db).lastEntered().value(), QDate(2026, 5, 9));
        QCOMPARE(document.invoice().header.number, QStringLiteral("00000002"));
        document.chooseBuyer(party(PartyStore::Kind::Buyer, m_buyer));
        document.chooseSeller(party(PartyStore::Kind::Seller, m_seller));
        // Choosing the seller copies its payee from init into the header.
        QCOMPARE(document.invoice().header.payee, QStringLiteral("收款甲"));
        document.setCipher(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        const QStringList unsaved = valuesOf(printing::invoicePrintData(document.invoice(), {}));
        // The first save of a new document inserts, and after it the document holds the stored
        // invoice and is no longer adding.
        QCOMPARE(document.save().kind, InvoiceDocument::SaveOutcome::Kind::Inserted);
        QVERIFY(!document.isAddingNew());
        QCOMPARE(document.stored().number, QStringLiteral("00000002"));
        QCOMPARE(valuesOf(printing::storedInvoice(*m_db, QStringLiteral("00000002")).value().value()),
                 unsaved);
    }

    // Lines and totals taken anew after another workstation saved the header too: the save still
    // meets that change and writes nothing over it.
    void aHeaderChangedElsewhereStaysInSightAfterTakingTheLines() {
        const QString n = QStringLiteral("00000001");
        InvoiceDocument document(*m_db);
        document.show(invoiceread::byNumber(*m_db, n).value().value());
        document.setText(InvoiceText::Remark1, QStringLiteral("我的"));
        // A second connection on the same database description writes as the other workstation.
        auto other = Database::open(m_db->description());
        QVERIFY2(other.ok(), qPrintable(other.error()));
        InvoiceHeader theirs = InvoiceStore(**other).byNumber(n).value().value();
        theirs.remarks[0] = QStringLiteral("他们的");
        // One header row written with their remark.
        QCOMPARE(InvoiceStore(**other).update(theirs, {}).value(), 1);
        InvoiceLine line;
        line.invoiceNumber = n;
        line.amount = QStringLiteral("1");
        // Their new line gives takeLinesAndTotals something to take.
        QVERIFY(InvoiceStore(**other).addLine(line).ok());
        // Only lines and totals are taken from the fresh read. The header kept from the first show
        // must still count as stale, so the save below is refused and the remark typed here cannot
        // overwrite theirs.
        document.takeLinesAndTotals(invoiceread::byNumber(*m_db, n).value().value());
        // The line from init plus theirs.
        QCOMPARE(document.invoice().lines.size(), 2);
        const InvoiceDocument::SaveOutcome outcome = document.save();
        QCOMPARE(outcome.kind, InvoiceDocument::SaveOutcome::Kind::ChangedElsewhere);
        QCOMPARE(outcome.message, QStringLiteral("该发票已被其他工作站修改"));
        // The refused save wrote nothing, so their remark is still stored.
        QCOMPARE(InvoiceStore(*m_db).byNumber(n).value()->remarks[0], QStringLiteral("他们的"));
        // The document stays changed, so the remark typed here is still there to keep or drop.
        QVERIFY(document.isChanged());
    }
};

QTEST_GUILESS_MAIN(TestInvoiceDocument)
#include "test_invoicedocument.moc"
