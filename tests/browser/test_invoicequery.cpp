#include "invoicefixture.h"
#include "store/invoicequery.h"

#include <QTemporaryDir>

Q_DECLARE_METATYPE(InvoiceFilter)
Q_DECLARE_METATYPE(InvoiceOrder)

namespace {

QStringList numbers(const QVector<InvoiceHeader>& rows) {
    QStringList out;
    for (const InvoiceHeader& h : rows)
        out << h.number;
    return out;
}

InvoiceFilter byNumber(const QString& n) {
    InvoiceFilter f;
    f.number = n;
    return f;
}

InvoiceFilter byDates(const QString& from, const QString& to) {
    InvoiceFilter f;
    f.from = QDate::fromString(from, Qt::ISODate);
    f.to = QDate::fromString(to, Qt::ISODate);
    return f;
}

InvoiceOrder by(InvoiceColumn column, Qt::SortOrder direction) {
    return ListOrder<InvoiceColumn>{column, direction};
}

InvoiceFilter byBuyer(const QString& text) {
    InvoiceFilter f;
    f.buyerContains = text;
    return f;
}

} // namespace

class TestInvoiceQuery : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

private slots:
    void initTestCase() {
        m_db = Database::open(m_dir.filePath(QStringLiteral("DataBase.mdb"))).value();
        QVERIFY(m_db);
        invoicefixture::fill(*m_db);
    }

    void conditions_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"00000010", "00000009", "00000003", "00000002", "00000001"};
        QTest::newRow("no condition: newest number first") << InvoiceFilter() << all;
        QTest::newRow("number exactly") << byNumber("00000002") << QStringList{"00000002"};
        QTest::newRow("number is not a prefix or a value") << byNumber("2") << QStringList();
        QTest::newRow("empty number finds nothing") << byNumber("") << QStringList();
        QTest::newRow("number with a quote is only a value") << byNumber("1' OR '1'='1") << QStringList();
        QTest::newRow("dates: both ends inclusive")
            << byDates("2026-02-01", "2026-02-28") << QStringList{"00000009", "00000003", "00000002"};
        QTest::newRow("dates: one day") << byDates("2026-03-01", "2026-03-01") << QStringList{"00000010"};
        QTest::newRow("dates: start after end") << byDates("2026-03-01", "2026-02-01") << QStringList();
        InvoiceFilter fromOnly;
        fromOnly.from = QDate(2026, 2, 28);
        QTest::newRow("dates: from only") << fromOnly << QStringList{"00000010", "00000003"};
        InvoiceFilter both = byDates("2026-02-01", "2026-02-28");
        both.number = QStringLiteral("00000003");
        QTest::newRow("number and dates together") << both << QStringList{"00000003"};
        both.number = QStringLiteral("00000010");
        QTest::newRow("number outside the dates") << both << QStringList();
        QTest::newRow("buyer name contains")
            << byBuyer("贸易") << QStringList{"00000009", "00000003", "00000001"};
        QTest::newRow("buyer: % is a character") << byBuyer("%") << QStringList{"00000002"};
        QTest::newRow("buyer: _ is a character") << byBuyer("_") << QStringList{"00000010"};
        QTest::newRow("buyer: no such name") << byBuyer("丁") << QStringList();
        InvoiceFilter buyerAndDates = byDates("2026-02-01", "2026-02-28");
        buyerAndDates.buyerContains = QStringLiteral("甲");
        QTest::newRow("buyer and dates") << buyerAndDates << QStringList{"00000009", "00000003"};
    }
    void conditions() {
        QFETCH(InvoiceFilter, filter);
        QFETCH(QStringList, expected);
        const InvoiceQuery query(*m_db);
        const auto rows = query.page(filter, InvoiceOrder(), 0, 100);
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QCOMPARE(numbers(*rows), expected);
        QCOMPARE(query.count(filter).value(), qint64(expected.size()));
    }

    void order_data() {
        QTest::addColumn<InvoiceOrder>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none given: number descending")
            << InvoiceOrder() << QStringList{"00000010", "00000009", "00000003", "00000002", "00000001"};
        QTest::newRow("number ascending")
            << by(InvoiceColumn::Number, Qt::AscendingOrder)
            << QStringList{"00000001", "00000002", "00000003", "00000009", "00000010"};
        QTest::newRow("date descending")
            << by(InvoiceColumn::Date, Qt::DescendingOrder)
            << QStringList{"00000010", "00000003", "00000009", "00000002", "00000001"};
        // Equal totals keep the order of entry, in the same direction.
        QTest::newRow("total ascending, numerically, ties by entry")
            << by(InvoiceColumn::Total, Qt::AscendingOrder)
            << QStringList{"00000001", "00000002", "00000010", "00000009", "00000003"};
        QTest::newRow("total descending, ties by entry reversed")
            << by(InvoiceColumn::Total, Qt::DescendingOrder)
            << QStringList{"00000003", "00000009", "00000010", "00000002", "00000001"};
        QTest::newRow("buyer key as a number")
            << by(InvoiceColumn::BuyerId, Qt::AscendingOrder)
            << QStringList{"00000001", "00000003", "00000009", "00000002", "00000010"};
        QTest::newRow("a column outside the list falls back to the number")
            << by(InvoiceColumn(99), Qt::DescendingOrder)
            << QStringList{"00000010", "00000009", "00000003", "00000002", "00000001"};
    }
    void order() {
        QFETCH(InvoiceOrder, order);
        QFETCH(QStringList, expected);
        const auto rows = InvoiceQuery(*m_db).page(InvoiceFilter(), order, 0, 100);
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QCOMPARE(numbers(*rows), expected);
    }

    void pagesFollowEachOtherWithoutOverlap() {
        const InvoiceQuery query(*m_db);
        const InvoiceOrder order = by(InvoiceColumn::Total, Qt::AscendingOrder); // with ties
        QStringList paged;
        for (int offset = 0; offset < 5; offset += 2)
            paged += numbers(query.page(InvoiceFilter(), order, offset, 2).value());
        QCOMPARE(paged, numbers(query.page(InvoiceFilter(), order, 0, 100).value()));
    }

    void headersReadWhole() {
        const auto rows = InvoiceQuery(*m_db).page(byNumber("00000003"), InvoiceOrder(), 0, 1).value();
        QCOMPARE(rows.size(), 1);
        const InvoiceHeader& h = rows.first();
        QCOMPARE(h.date, QStringLiteral("2026-02-28"));
        QCOMPARE(h.totalNet, QStringLiteral("123456789012.34"));
        QCOMPARE(h.total, QStringLiteral("144444443144.44"));
        QCOMPARE(h.drawer, QStringLiteral("王五"));
    }

    void sumsInWholeCents_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QList<qint64>>("expected"); // count, net, tax, total in cents
        // 0.1 + 0.2 is 30 cents exactly, and twelve-digit amounts keep their cents.
        QTest::newRow("all") << InvoiceFilter()
                             << QList<qint64>{5, 12345679101264, 2098765447213, 14444444548477};
        QTest::newRow("two small") << byDates("2026-01-01", "2026-02-01") << QList<qint64>{2, 30, 3, 33};
        QTest::newRow("nothing listed") << byNumber("") << QList<qint64>{0, 0, 0, 0};
    }
    void sumsInWholeCents() {
        QFETCH(InvoiceFilter, filter);
        QFETCH(QList<qint64>, expected);
        const auto sums = InvoiceQuery(*m_db).sums(filter);
        QVERIFY2(sums.ok(), qPrintable(sums.error()));
        QCOMPARE((QList<qint64>{sums->count, sums->netCents, sums->taxCents, sums->totalCents}), expected);
    }

    void repeatedNumbersAreNoticed() {
        const InvoiceQuery query(*m_db);
        QCOMPARE(query.numbersRepeat(InvoiceFilter()).value(), false);
        QTemporaryDir dir;
        auto db = Database::open(dir.filePath(QStringLiteral("DataBase.mdb"))).value();
        const InvoiceHeader h = invoicefixture::header(QStringLiteral("00000005"),
                                                       QStringLiteral("2026-01-01"), 1, {"1", "0", "1"});
        invoicefixture::addInvoice(*db, h);
        invoicefixture::addInvoice(*db, h);
        QCOMPARE(InvoiceQuery(*db).numbersRepeat(InvoiceFilter()).value(), true);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceQuery)
#include "test_invoicequery.moc"
