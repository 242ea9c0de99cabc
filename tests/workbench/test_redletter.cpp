// Red-letter invoices (红字): made from an original with every quantity and amount negative, linked to
// it, and held so that an original and its red-letter invoices never come below zero — on the engine
// the run tests.
#include "codes/randomsource.h"
#include "store/invoicestore.h"
#include "store/redletterstore.h"
#include "store/voidstore.h"
#include "workbench/creditremainder.h"
#include "workbench/invoicedocument.h"

#include "../support/testdatabase.h"

#include <QTemporaryDir>
#include <QTest>

class TestRedLetter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    // Built from an empty list and handed to every issueRedLetter call made by issue().
    hemlun::ScriptedRandomSource m_random{{}};

    // Dereferences m_db, so it is valid only between init() and cleanup().
    const Database& db() const { return *m_db; }

    // Every line goes onto 00000001 with quantity 2, unit price 100 and rate 0.13; only the name,
    // amount and tax vary.
    void addLine(const QString& name, const QString& amount, const QString& tax) {
        InvoiceLine l;
        l.invoiceNumber = QStringLiteral("00000001");
        l.goodsName = name;
        l.quantity = QStringLiteral("2");
        l.unitPrice = QStringLiteral("100.00000000");
        l.amount = amount;
        l.taxRate = QStringLiteral("0.13");
        l.tax = tax;
        // The total is the sum printed to two places: "100.00" and "13.00" give "113.00", "50.00"
        // and "6.50" give "56.50".
        l.totalWithTax = QString::number(amount.toDouble() + tax.toDouble(), 'f', 2);
        QVERIFY(InvoiceStore(db()).addLine(l).ok());
    }

    // The original 00000001: 100.00 + 13.00 tax and 50.00 + 6.50 tax, 169.50 in all.
    void addOriginal() {
        InvoiceHeader h;
        h.number = QStringLiteral("00000001");
        h.date = QStringLiteral("2026-03-15");
        h.areaCode = QStringLiteral("4400");
        // The header starts with zero totals; the amounts the tests check come from the lines
        // added below.
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        h.version = QStringLiteral("84");
        h.kind = QStringLiteral("普通发票");
        QVERIFY(InvoiceStore(db()).insert(h, CipherArea()).ok());
        addLine(QStringLiteral("办公椅"), QStringLiteral("100.00"), QStringLiteral("13.00"));
        addLine(QStringLiteral("文件柜"), QStringLiteral("50.00"), QStringLiteral("6.50"));
    }

    // Shows the original in a fresh document first, because issueRedLetter works on the invoice
    // shown; if showNumber yields false the result is a failure and nothing is issued.
    Result<QString> issue(const QString& original, const QString& notice = QStringLiteral("4403112026000001")) {
        InvoiceDocument document(db());
        if (!document.showNumber(original).value())
            return Status::failure(QStringLiteral("not shown"));
        return document.issueRedLetter(notice, m_random);
    }

    // Joins seven fields per line with '|', in the order the rows hold them, so one comparison
    // checks quantity, price, amount, tax, total and rateKind together.
    static QStringList lineTexts(const InvoiceRows& rows) {
        QStringList texts;
        for (const InvoiceLine& l : rows.lines)
            texts << QStringList{l.goodsName, l.quantity, l.unitPrice, l.amount, l.tax, l.totalWithTax, l.rateKind}
                         .join(QLatin1Char('|'));
        return texts;
    }

private slots:
    // A new temporary folder and database for each test, so no red-letter invoice or void mark
    // carries over from the last one.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        Result<std::shared_ptr<Database>> opened = Database::open(testDatabase(*m_dir, QStringLiteral("DataBase.mdb")));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        m_db = *opened;
        addOriginal();
    }
    // The database is released before the folder, whose destruction removes the files beneath it.
    void cleanup() {
        m_db.reset();
        m_dir.reset();
    }

    void aRedLetterInvoiceNegatesTheOriginalAndIsLinked() {
        // The notice number is given with spaces around it; the link checked below holds it
        // without them.
        const Result<QString> red = issue(QStringLiteral("00000001"), QStringLiteral(" 4403112026000001 "));
        QVERIFY2(red.ok(), qPrintable(red.error()));
        // The red-letter invoice takes the next free number after the original.
        QCOMPARE(*red, QStringLiteral("00000002"));
        const InvoiceRows rows = InvoiceStore(db()).rows(*red).value().value();
        // Both totals come from the negated lines: -(100 + 13 + 50 + 6.5) = -169.5 and -(100 + 50)
        // = -150, written without trailing zeros.
        QCOMPARE(rows.header.total, QStringLiteral("-169.5"));
        QCOMPARE(rows.header.totalNet, QStringLiteral("-150"));
        QCOMPARE(rows.header.kind, QStringLiteral("普通发票"));
        // Dated today, not with the original's 2026-03-15.
        QCOMPARE(rows.header.date, QDate::currentDate().toString(Qt::ISODate));
        // Quantity, amount, tax and total are negated while the unit price stays positive: -2 ×
        // 100 with -100 + -13 = -113 for 办公椅.
        QCOMPARE(lineTexts(rows), (QStringList{QStringLiteral("办公椅|-2|100|-100|-13|-113|税率"),
                                               QStringLiteral("文件柜|-2|100|-50|-6.5|-56.5|税率")}));
        const RedLetterStore links(db());
        // The link takes the original's area code, 4400, from its header rather than anything
        // passed to issue().
        const RedLetterLink link = links.linkOf(*red).value().value();
        QCOMPARE(QStringList({link.originalCode, link.originalNumber, link.noticeNumber}),
                 (QStringList{QStringLiteral("4400"), QStringLiteral("00000001"), QStringLiteral("4403112026000001")}));
        QCOMPARE(links.issuedAgainst(QStringLiteral("00000001")).value(), QStringList{*red});

        // Each side shows the other.
        InvoiceDocument document(db());
        QVERIFY(document.showNumber(QStringLiteral("00000001")).value());
        QCOMPARE(document.redLetters(), QStringList{*red});
        QVERIFY(!document.isRedLetter());
        QVERIFY(document.showNumber(*red).value());
        QVERIFY(document.isRedLetter());
    }

    // What would take an original below zero is refused, saying by how much; bringing a red-letter
    // invoice's quantity down (a partial red-letter) is not.
    void anOriginalIsNeverCreditedBelowZero() {
        // This first red-letter invoice credits all 169.50, leaving nothing on the original.
        const QString red = issue(QStringLiteral("00000001")).value();
        InvoiceStore store(db());

        const Result<QString> second = issue(QStringLiteral("00000001"));
        QVERIFY(second.is(ErrorKind::Refused));
        QCOMPARE(second.error(), QStringLiteral("发票号00000001已全额开具红字发票，没有可冲减的金额。"));
        // A refused issue leaves no header behind under the next number.
        QVERIFY(!store.exists(QStringLiteral("00000003")).value());
        QCOMPARE(RedLetterStore(db()).issuedAgainst(QStringLiteral("00000001")).value().size(), 1);

        InvoiceRows rows = store.rows(red).value().value();
        InvoiceLine more = rows.lines.first();
        // The original line is 100.00, so -100.01 credits 0.01 more than it has; that excess is
        // what the refusal names.
        more.amount = QStringLiteral("-100.01");
        more.totalWithTax = QStringLiteral("-113.01");
        const Status tooMuch = store.updateLine(more, red);
        QVERIFY(tooMuch.is(ErrorKind::Refused));
        QVERIFY2(tooMuch.error().endsWith(QStringLiteral("超出原发票0.01元。")), qPrintable(tooMuch.error()));
        // Adding a further -1.00 line to the red-letter invoice would also push the original below
        // zero.
        InvoiceLine extra = more;
        extra.amount = QStringLiteral("-1.00");
        QVERIFY(store.addLine(extra).is(ErrorKind::Refused));
        const InvoiceRows original = store.rows(QStringLiteral("00000001")).value().value();
        // Removing an original line would leave its credit larger than what remains, so that too
        // is refused.
        QVERIFY(store.deleteLine(original.lines.first().id, QStringLiteral("00000001")).is(ErrorKind::Refused));

        // totalWithTax is left at -113 while quantity, amount and tax halve; the header total
        // still comes out at -56.5 + -56.5 = -113, so the stored total here is not what the header
        // adds up.
        InvoiceLine partial = rows.lines.first();
        partial.quantity = QStringLiteral("-1");
        partial.amount = QStringLiteral("-50.00");
        partial.tax = QStringLiteral("-6.50");
        QVERIFY2(store.updateLine(partial, red).ok(), "a partial red-letter");
        QCOMPARE(store.rows(red).value()->header.total, QStringLiteral("-113"));
        // A second red-letter invoice credits what is left, one 办公椅, and then nothing is left.
        const Result<QString> rest = issue(QStringLiteral("00000001"), QStringLiteral("4403112026000002"));
        QVERIFY2(rest.ok(), qPrintable(rest.error()));
        const InvoiceRows restRows = store.rows(*rest).value().value();
        // Only half of 办公椅 was credited back, so what is left is one at 50 + 6.5; 文件柜 is still
        // fully credited and gives no line.
        QCOMPARE(lineTexts(restRows), QStringList{QStringLiteral("办公椅|-1|100|-50|-6.5|-56.5|税率")});
        QCOMPARE(QStringList({restRows.header.totalNet, restRows.header.totalTax, restRows.header.total}),
                 (QStringList{QStringLiteral("-50"), QStringLiteral("-6.5"), QStringLiteral("-56.5")}));
        QCOMPARE(issue(QStringLiteral("00000001")).error(),
                 QStringLiteral("发票号00000001已全额开具红字发票，没有可冲减的金额。"));
    }

    // A voided red-letter invoice credits nothing: the original can take a new one, and the voided one
    // cannot come back on top of it.
    void aVoidedRedLetterCreditsNothing() {
        const QString first = issue(QStringLiteral("00000001")).value();
        QVERIFY(VoidStore(db())
                    .markVoided({first, QStringLiteral("打印错误"), QStringLiteral("admin"), QString(),
                                 QDateTime::currentDateTime()})
                    .ok());
        // The voided red-letter invoice is not counted, so the new one again credits the full
        // -169.5.
        const Result<QString> again = issue(QStringLiteral("00000001"));
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QCOMPARE(InvoiceStore(db()).rows(*again).value()->header.total, QStringLiteral("-169.5"));
        // Taking back the void would put two full credits of -169.50 on an original of 169.50,
        // exceeding it by 169.50, so it is refused.
        const Status back = VoidStore(db()).cancel(first, QDateTime::currentDateTime());
        QVERIFY(back.is(ErrorKind::Refused));
        QCOMPARE(back.error(), QStringLiteral("发票号00000001与其红字发票合计将为负数，红字冲减金额超出原发票169.50元。"));
        // The void mark stays after the refused cancel.
        QVERIFY(VoidStore(db()).markOf(first).value().has_value());
    }

    // What a red-letter invoice after others starts from: the original less what they credited, line
    // by line, exactly, on stored numbers as they come.
    void whatIsLeftToCredit_data() {
        QTest::addColumn<QStringList>("original"); // name|quantity|price|amount|tax
        QTest::addColumn<QStringList>("credited");
        // A total left empty means the line came back as stored, without a new total being worked
        // out.
        QTest::addColumn<QStringList>("left");     // name|quantity|amount|tax|total, or the refusal
        // Turns UTF-8 literals into QStrings so the goods names compare as Chinese text.
        const auto rows = [](std::initializer_list<const char*> texts) {
            QStringList out;
            for (const char* t : texts)
                out << QString::fromUtf8(t);
            return out;
        };
        QTest::newRow("nothing credited yet: as stored")
            << rows({"螺丝|2.50|4|10.005|1.3"}) << QStringList() << rows({"螺丝|2.50|10.005|1.3|"});
        QTest::newRow("quantities with decimals")
            << rows({"螺丝|2.5|4|10|1.30"}) << rows({"螺丝|-1.25|4|-5|-0.65"}) << rows({"螺丝|1.25|5.00|0.65|5.65"});
        QTest::newRow("the same goods twice: the first line first")
            << rows({"纸|1|10|10|1.3", "纸|1|10|10|1.3"}) << rows({"纸|-1|10|-10|-1.3"}) << rows({"纸|1|10|1.3|"});
        QTest::newRow("another price credits nothing")
            << rows({"纸|1|10|10|1.3"}) << rows({"纸|-1|9|-9|-1.17"}) << rows({"纸|1|10|1.3|"});
        QTest::newRow("an amount that is not a number")
            << rows({"纸|1|10|十元|1.3"}) << QStringList()
            << rows({"发票号00000001的商品明细“纸”金额或税额不是数字，不能开具红字发票。"});
    }
    void whatIsLeftToCredit() {
        QFETCH(QStringList, original);
        QFETCH(QStringList, credited);
        QFETCH(QStringList, left);
        // Fields are name|quantity|price|amount|tax; totalWithTax is never set, so it stays empty
        // unless remaining() fills it in.
        const auto lines = [](const QStringList& texts) {
            QVector<InvoiceLine> out;
            for (const QString& text : texts) {
                const QStringList f = text.split(QLatin1Char('|'));
                InvoiceLine l;
                l.invoiceNumber = QStringLiteral("00000001");
                l.goodsName = f[0];
                l.quantity = f[1];
                l.unitPrice = f[2];
                l.amount = f[3];
                l.tax = f[4];
                l.taxRate = QStringLiteral("0.13");
                out << l;
            }
            return out;
        };
        const Result<QVector<InvoiceLine>> rest = creditremainder::remaining(lines(original), lines(credited));
        QStringList got;
        // On a refusal the error text is what gets compared, as the single entry the data row
        // expects.
        if (!rest)
            got << rest.error();
        for (const InvoiceLine& l : rest.value())
            got << QStringList{l.goodsName, l.quantity, l.amount, l.tax, l.totalWithTax}.join(QLatin1Char('|'));
        QCOMPARE(got, left);
    }

    // A voided invoice, a red-letter invoice and an original with red-letter invoices are kept: a
    // delete is refused, saying why, and leaves every row.
    void taxRecordsAreNotDeleted() {
        const QString red = issue(QStringLiteral("00000001")).value();
        InvoiceStore store(db());
        // A copy of the original's header under 00000009, then voided, gives the third kind of
        // invoice that must be kept.
        InvoiceHeader h = store.rows(QStringLiteral("00000001")).value()->header;
        h.number = QStringLiteral("00000009");
        QVERIFY(store.insert(h, CipherArea()).ok());
        QVERIFY(VoidStore(db())
                    .markVoided({h.number, QStringLiteral("开票有误"), QStringLiteral("admin"), QString(),
                                 QDateTime::currentDateTime()})
                    .ok());
        const QList<std::pair<QString, QString>> cases = {
            {QStringLiteral("00000001"), QStringLiteral("发票号00000001已开具红字发票00000002，不能删除。")},
            {red, QStringLiteral("发票号00000002是红字发票，不能删除；开错的红字发票请作废。")},
            {h.number, QStringLiteral("发票号00000009已作废，不能删除。")}};
        for (const auto& [number, why] : cases) {
            // whyKept gives exactly the text that remove() refuses with, so the reason can be
            // shown before any delete is tried.
            QCOMPARE(store.whyKept(number).value(), why);
            const Status removed = store.remove(number);
            QVERIFY(removed.is(ErrorKind::Refused));
            QCOMPARE(removed.error(), why);
            QVERIFY(store.exists(number).value());
        }
        // The red-letter invoice keeps both its lines after the refused delete.
        QCOMPARE(store.lines(red).value().size(), 2);
    }

    void whatCannotTakeARedLetter_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("expected");
        QTest::newRow("voided") << QStringLiteral("00000001") << QStringLiteral("发票号00000001已作废，不能开具红字发票。");
        QTest::newRow("a red-letter invoice") << QStringLiteral("00000002")
                                              << QStringLiteral("发票号00000002是红字发票，不能再开具红字发票。");
        // An empty original stands for this row: issue() is called on 00000001 with a notice of
        // spaces only.
        QTest::newRow("no notice number") << QString() << QStringLiteral("请输入红字信息表编号。");
    }
    void whatCannotTakeARedLetter() {
        QFETCH(QString, original);
        QFETCH(QString, expected);
        // For this row a red-letter invoice is issued first, and it becomes 00000002.
        if (original == QStringLiteral("00000002"))
            QVERIFY(issue(QStringLiteral("00000001")).ok());
        // Chosen by the data tag, because the "voided" and "no notice number" rows both concern
        // 00000001.
        if (QTest::currentDataTag() == QByteArray("voided"))
            QVERIFY(VoidStore(db())
                        .markVoided({original, QStringLiteral("开票有误"), QStringLiteral("admin"), QString(),
                                     QDateTime::currentDateTime()})
                        .ok());
        const Result<QString> refused =
            original.isEmpty() ? issue(QStringLiteral("00000001"), QStringLiteral("  ")) : issue(original);
        QVERIFY(refused.is(ErrorKind::Refused));
        QCOMPARE(refused.error(), expected);
    }

    // An original its red-letter invoices correct stays as they were issued against it.
    void anOriginalWithRedLettersCannotBeVoided() {
        QVERIFY(issue(QStringLiteral("00000001")).ok());
        // Voiding an original that already has a red-letter invoice is refused.
        const Status voided = VoidStore(db())
                                  .markVoided({QStringLiteral("00000001"), QStringLiteral("开票有误"),
                                               QStringLiteral("admin"), QString(), QDateTime::currentDateTime()});
        QVERIFY(voided.is(ErrorKind::Refused));
        QCOMPARE(voided.error(), QStringLiteral("发票号00000001已开具红字发票，不能作废。"));
    }
};

// Only stores and an InvoiceDocument are used, so no widget application is needed.
QTEST_GUILESS_MAIN(TestRedLetter)
#include "test_redletter.moc"
