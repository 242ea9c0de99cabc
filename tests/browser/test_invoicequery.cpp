/*
 * Exercises the invoice list query against temporary databases: exact and substring filters, date
 * and cent ranges, status and kind, sort orders, offset paging, seek paging, totals in whole
 * cents, and how dates are stored on save, import and reopen. initTestCase fills two databases
 * once. m_db holds the five fixture invoices (00000001, 2, 3, 9 and 10) and is shared by the
 * read-only cases. m_seekDb adds thirteen rows of ties, nulls and unnamed keys for the seek cases.
 * Cases that write either open their own database or, like voidedInvoicesAddNothing, undo their
 * change, because QtTest runs the slots in declaration order on the same members.
 */
#include "../support/repeatednumbers.h"
#include "../support/testdatabase.h"
#include "browser/browsercolumns.h"
#include "browser/listsummary.h"
#include "invoicefixture.h"
#include "store/importstore.h"
#include "store/invoicequery.h"
#include "store/voidstore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// QTest::addColumn and QFETCH can carry only registered metatypes, so the filter and order types
// must be declared before any _data function uses them.
Q_DECLARE_METATYPE(InvoiceFilter)
Q_DECLARE_METATYPE(InvoiceOrder)

namespace {

// Keeps the rows' order, so every comparison against an expected list checks the order as well as
// which invoices came back.
QStringList numbers(const QVector<InvoiceHeader>& rows) {
    QStringList out;
    for (const InvoiceHeader& h : rows)
        out << h.number;
    return out;
}

// The filter's number is an exact match: the cases expect "2" to find nothing and an empty number
// to find nothing.
InvoiceFilter byNumber(const QString& n) {
    InvoiceFilter f;
    f.number = n;
    return f;
}

// Both ends are parsed as ISO yyyy-MM-dd; each case passes well-formed dates.
InvoiceFilter byDates(const QString& from, const QString& to) {
    InvoiceFilter f;
    f.from = QDate::fromString(from, Qt::ISODate);
    f.to = QDate::fromString(to, Qt::ISODate);
    return f;
}

// The ListOrder converts into InvoiceOrder. A default InvoiceOrder, or std::nullopt as passed in
// voidedInvoicesAddNothing, stands for the list's own order, number descending, as order_data
// expects.
InvoiceOrder by(InvoiceColumn column, Qt::SortOrder direction) {
    return ListOrder<InvoiceColumn>{column, direction};
}

// A substring of the buyer's name, matched literally, so % and _ are plain characters in the cases
// below.
InvoiceFilter byBuyer(const QString& text) {
    InvoiceFilter f;
    f.buyerContains = text;
    return f;
}

InvoiceFilter bySeller(const QString& text) {
    InvoiceFilter f;
    f.sellerContains = text;
    return f;
}

// Matches the text anywhere in the number, unlike byNumber's exact match.
InvoiceFilter numberHolding(const QString& text) {
    InvoiceFilter f;
    f.numberContains = text;
    return f;
}

// Bounds are in cents and inclusive; either end may be std::nullopt to leave that side open, for
// example byTotal(1, std::nullopt) for a cent or more.
InvoiceFilter byTotal(std::optional<qint64> fromCents, std::optional<qint64> toCents) {
    InvoiceFilter f;
    f.totalFromCents = fromCents;
    f.totalToCents = toCents;
    return f;
}

// 发票号 and 开票日期 of every stored invoice, by number, as stored.
QStringList storedDates(const Database& db) {
    QStringList out;
    QSqlQuery q(db.connection());
    // Reads the table with plain SQL rather than through InvoiceQuery, so the test sees exactly
    // the text that was written, with no reading or normalising of dates.
    q.exec(QStringLiteral("SELECT 发票号, 开票日期 FROM 主信息 ORDER BY 发票号"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

// Only the number and the date are set; every other field keeps its default, which is enough for
// InvoiceStore to insert or update the row.
InvoiceHeader dated(const QString& number, const QString& date) {
    InvoiceHeader h;
    h.number = number;
    h.date = date;
    return h;
}

} // namespace

// Each private slot is one test case; a slot named X_data supplies rows to the slot X, which runs
// once per row.
class TestInvoiceQuery : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the database is released before m_dir deletes the
    // folder holding its file.
    std::shared_ptr<Database> m_db;
    QTemporaryDir m_seekDir;
    std::shared_ptr<Database> m_seekDb; // values that repeat or are missing, for paging

private slots:
    // Runs once before every case. A failed open makes value() yield no database, and QVERIFY
    // stops the suite there.
    void initTestCase() {
        m_db = Database::open(testDatabase(m_dir, QStringLiteral("DataBase.mdb"))).value();
        QVERIFY(m_db);
        invoicefixture::fill(*m_db);

        // The fixture and seven invoices whose values repeat or are missing: nulls in every column
        // that may hold one, equal amounts and dates, keys naming no party.
        m_seekDb = Database::open(testDatabase(m_seekDir, QStringLiteral("DataBase.mdb"))).value();
        QVERIFY(m_seekDb);
        invoicefixture::fill(*m_seekDb);
        QSqlQuery q(m_seekDb->connection());
        // 00000021 and 00000023 are equal in every column but the number, and so are 00000020 and
        // 00000025, all NULL. Only an order that breaks ties by row can place such pairs. 00000022
        // has keys '9' that name no party; 00000024 holds empty strings and zeros instead of
        // NULLs.
        QVERIFY2(q.exec(QStringLiteral(
                     "INSERT INTO 主信息(发票号, 校验码, 开票日期, 地区代码, 不含税总额, 总税额, 总金额, "
                     "销货ID, 购货ID, "
                     "版本号, X_收款人, X_复核, X_开票人, X_备注1, X_备注2, X_备注3, X_备注4) VALUES "
                     "('00000020', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, NULL),"
                     "('00000021', '1', '2026-02-01', '4400', 1, 1, 1, '1', '1', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000022', NULL, NULL, NULL, NULL, NULL, NULL, '9', '9', NULL, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, NULL),"
                     "('00000023', '1', '2026-02-01', '4400', 1, 1, 1, '1', '1', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000024', '', '', '', 0, 0, 0, '', '', '', '', '', '', '', '', '', ''),"
                     "('00000025', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL, NULL, NULL, NULL),"
                     "('00000026', '1', '2026-02-01', '4400', 1, 1, 1, '2', '2', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲')")),
                 qPrintable(q.lastError().text()));
        // Parties that share a name with one of the fixture's, or have an empty name or none, and six
        // invoices of theirs and of keys that look like an ID but are none. 00000027 names the second
        // party of a shared name and stands between two of the first's, so the invoices of one name
        // follow their own order of entry, not their party's; those with a total of 0 name nobody (or
        // a party without a name), so a list of them has no named invoice.
        QVERIFY2(
            q.exec(QStringLiteral("INSERT INTO 购货单位(ID, G_名称) VALUES (4, '甲贸易有限公司'), (5, NULL), "
                                  "(6, '')")),
            qPrintable(q.lastError().text()));
        // Seller 3 takes the same name as a fixture seller. Sellers 4 and 5 have no name and an
        // empty name.
        QVERIFY2(q.exec(QStringLiteral(
                     "INSERT INTO 销货单位(ID, X_名称) VALUES (3, '东方实业'), (4, NULL), (5, '')")),
                 qPrintable(q.lastError().text()));
        // Totals of 0 belong to 00000029, 00000031 and 00000032 (with 00000024 above, four in
        // all). 00000031 and 00000032 carry '1a' and ' 1', which differ from party 1's ID as text.
        QVERIFY2(q.exec(QStringLiteral(
                     "INSERT INTO 主信息(发票号, 校验码, 开票日期, 地区代码, 不含税总额, 总税额, 总金额, "
                     "销货ID, 购货ID, "
                     "版本号, X_收款人, X_复核, X_开票人, X_备注1, X_备注2, X_备注3, X_备注4) VALUES "
                     "('00000027', '1', '2026-02-01', '4400', 1, 1, 1, '3', '4', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000028', '1', '2026-02-01', '4400', 1, 1, 1, '1', '1', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000029', '1', '2026-02-01', '4400', 0, 0, 0, '4', '5', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000030', '1', '2026-02-01', '4400', 1, 1, 1, '5', '6', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000031', '1', '2026-02-01', '4400', 0, 0, 0, '1a', '1a', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲'),"
                     "('00000032', '1', '2026-02-01', '4400', 0, 0, 0, ' 1', ' 1', '84', '甲', '甲', '甲', "
                     "'甲', '甲', '甲', '甲')")),
                 qPrintable(q.lastError().text()));
    }

    // Expected lists are in the default order, number descending. By these cases, 00000001 and
    // 00000002 total 11 and 22 cents, 00000009 and 00000010 total 117000, and 00000003 is dated
    // 2026-02-28.
    void conditions_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"00000010", "00000009", "00000003", "00000002", "00000001"};
        QTest::newRow("no condition: newest number first") << InvoiceFilter() << all;
        QTest::newRow("number exactly") << byNumber("00000002") << QStringList{"00000002"};
        // "2" is neither a prefix match nor a value match: the number must equal the whole stored
        // number.
        QTest::newRow("number is not a prefix or a value") << byNumber("2") << QStringList();
        QTest::newRow("empty number finds nothing") << byNumber("") << QStringList();
        // The quote is bound as data, so the text matches no number instead of widening the
        // condition.
        QTest::newRow("number with a quote is only a value") << byNumber("1' OR '1'='1") << QStringList();
        // Both 2026-02-01 and 2026-02-28 are inside the range, so 00000003, dated on the last day,
        // is listed.
        QTest::newRow("dates: both ends inclusive")
            << byDates("2026-02-01", "2026-02-28") << QStringList{"00000009", "00000003", "00000002"};
        QTest::newRow("dates: one day") << byDates("2026-03-01", "2026-03-01") << QStringList{"00000010"};
        // A reversed range is not swapped; it simply matches nothing.
        QTest::newRow("dates: start after end") << byDates("2026-03-01", "2026-02-01") << QStringList();
        InvoiceFilter fromOnly;
        fromOnly.from = QDate(2026, 2, 28);
        // With no end date, 00000003 on 2026-02-28 and 00000010 in March are listed.
        QTest::newRow("dates: from only") << fromOnly << QStringList{"00000010", "00000003"};
        InvoiceFilter both = byDates("2026-02-01", "2026-02-28");
        both.number = QStringLiteral("00000003");
        QTest::newRow("number and dates together") << both << QStringList{"00000003"};
        both.number = QStringLiteral("00000010");
        QTest::newRow("number outside the dates") << both << QStringList();
        QTest::newRow("buyer name contains")
            << byBuyer("贸易") << QStringList{"00000009", "00000003", "00000001"};
        // Only 乙%科技 contains a literal %; if % were a wildcard, every buyer would match.
        QTest::newRow("buyer: % is a character") << byBuyer("%") << QStringList{"00000002"};
        QTest::newRow("buyer: _ is a character") << byBuyer("_") << QStringList{"00000010"};
        QTest::newRow("buyer: no such name") << byBuyer("丁") << QStringList();
        InvoiceFilter buyerAndDates = byDates("2026-02-01", "2026-02-28");
        buyerAndDates.buyerContains = QStringLiteral("甲");
        QTest::newRow("buyer and dates") << buyerAndDates << QStringList{"00000009", "00000003"};
        // "00000010" holds "01" at its sixth and seventh characters, and "00000001" at its last
        // two, so both match; no other number does.
        QTest::newRow("number contains, anywhere")
            << numberHolding("01") << QStringList{"00000010", "00000001"};
        QTest::newRow("number contains: the whole number")
            << numberHolding("00000009") << QStringList{"00000009"};
        // No number contains a literal %, so nothing is listed.
        QTest::newRow("number contains: % is a character") << numberHolding("%") << QStringList();
        QTest::newRow("seller name contains")
            << bySeller("东方") << QStringList{"00000009", "00000003", "00000002", "00000001"};
        QTest::newRow("seller: _ is a character") << bySeller("_") << QStringList{"00000010"};
        InvoiceFilter sellerAndBuyer = bySeller("东方");
        sellerAndBuyer.buyerContains = QStringLiteral("乙");
        QTest::newRow("seller and buyer") << sellerAndBuyer << QStringList{"00000002"};
        // 11 and 22 cents are 0.11 and 0.22, so both ends are compared exactly, without rounding
        // to whole units.
        QTest::newRow("total: both ends inclusive, to the cent")
            << byTotal(11, 22) << QStringList{"00000002", "00000001"};
        QTest::newRow("total: one amount") << byTotal(117000, 117000) << QStringList{"00000010", "00000009"};
        QTest::newRow("total: from only")
            << byTotal(117000, {}) << QStringList{"00000010", "00000009", "00000003"};
        QTest::newRow("total: to only") << byTotal({}, 21) << QStringList{"00000001"};
        // 14444444314444 cents is 144444443144.44, the total headersReadWhole reads back; the
        // exact match means no cent is lost at fourteen digits.
        QTest::newRow("total: twelve digits keep their cents")
            << byTotal(14444444314444, 14444444314444) << QStringList{"00000003"};
        QTest::newRow("total: from above to") << byTotal(22, 11) << QStringList();
    }
    // The limit of 100 exceeds every fixture, so one page is the whole list, and count must agree
    // with its length.
    void conditions() {
        QFETCH(InvoiceFilter, filter);
        QFETCH(QStringList, expected);
        const InvoiceQuery query(*m_db);
        const auto rows = query.page(filter, InvoiceOrder(), 0, 100);
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QCOMPARE(numbers(*rows), expected);
        QCOMPARE(query.count(filter).value(), qint64(expected.size()));
    }

    // A date in any form the program reads is stored as yyyy-MM-dd, saved or imported, and a range
    // finds it by its date; a date it cannot read is stored exactly as given and in no range.
    void datesAreStoredAndComparedAsDates() {
        QTemporaryDir dir;
        const auto db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb"))).value();
        InvoiceStore store(*db);
        // "2026/3/5" is stored as 2026-03-05, as storedDates shows below.
        QVERIFY(store.insert(dated("00000001", "2026/3/5"), {}).ok());
        QVERIFY(store.insert(dated("00000002", "2026-03-01"), {}).ok());
        QCOMPARE(store.update(dated("00000002", "2026年3月6日"), {}).value(), 1);
        // "3月5日" has no year, so it cannot be read as a date. The update then writes it with a
        // trailing blank, and storedDates expects that text exactly as given.
        QVERIFY(store.insert(dated("00000003", "3月5日"), {}).ok());
        QCOMPARE(store.update(dated("00000003", "3月5日 "), {}).value(), 1);
        ImportStore import(*db);
        QVERIFY(import.begin().ok());
        // Two imported rows: " 2026-3-7 " is padded and unpadded, and "2026/02/30" names a day
        // February lacks.
        for (const auto& [number, date] : {std::pair{"00000004", " 2026-3-7 "}, std::pair{"00000005", "2026/02/30"}}) {
            // One value per column of the header table. Index 0 is 发票号 and index 2 is 开票日期, in the
            // column order the INSERTs in initTestCase use.
            ImportStore::Values values(size_t(tables::invoiceHeaders().names(false).size()));
            values[0] = number;
            values[2] = date;
            QVERIFY(import.append(tables::invoiceHeaders(), values).ok());
        }
        QVERIFY(import.commit().ok());
        QCOMPARE(storedDates(*db),
                 (QStringList{"00000001 2026-03-05", "00000002 2026-03-06", "00000003 3月5日 ",
                              "00000004 2026-03-07", "00000005 2026/02/30"}));
        const InvoiceQuery query(*db);
        // 00000003's unreadable text and 00000005's impossible date fall in no range, leaving 4, 2
        // and 1.
        QCOMPARE(numbers(query.page(byDates("2026-03-05", "2026-03-07"), InvoiceOrder(), 0, 10).value()),
                 (QStringList{"00000004", "00000002", "00000001"}));
        QCOMPARE(query.count(byDates("2026-03-06", "2026-03-06")).value(), qint64(1));

        // A date another tool wrote in another form, or with blanks around, is found by its date as
        // well, and one such date outside the range is not.
        QSqlQuery q(db->connection());
        // Written with plain SQL, these dates bypass the store and stay in their own forms, yet
        // the range below still reads them as dates.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期) VALUES ('00000006', '2026/3/5'), "
                                      "('00000007', ' 2026-03-07 '), ('00000008', '2026年3月8日')")));
        QCOMPARE(numbers(query.page(byDates("2026-03-05", "2026-03-07"), InvoiceOrder(), 0, 10).value()),
                 (QStringList{"00000007", "00000006", "00000004", "00000002", "00000001"}));
        // From 2026-03-07 on: 00000004 and 00000007 on the seventh and 00000008 on the eighth,
        // three in all.
        QCOMPARE(query.count(byDates("2026-03-07", "2026-12-31")).value(), qint64(3));
    }

    // A file from before: its dates in other forms are rewritten once on opening, so the range
    // finds them too.
    void olderFilesHaveTheirDatesRewritten() {
        // The case writes an SQLite file directly, which a server-backed run has no use for.
        if (testOnServer())
            QSKIP("files of an older release are embedded files");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DataBase.mdb"));
        {
            // Opened inside a block so the first handle is released before the same file is opened
            // again below.
            const auto db = Database::open(ConnectionDescription::sqliteFile(path)).value();
            QSqlQuery q(db->connection());
            for (const char* row :
                 {"('00000001', '2026/3/5')", "('00000002', '2026年3月6日')", "('00000003', '2026-3-7')",
                  "('00000004', '2026-03-08')", "('00000005', '五月')", "('00000006', NULL)"})
                QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期) VALUES ") +
                               QString::fromUtf8(row)));
            // Marks the file with version 2; the reopen below is expected to treat it as an older
            // file and rewrite its readable dates.
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 2")));
        }
        const auto db = Database::open(ConnectionDescription::sqliteFile(path)).value();
        QVERIFY(db);
        // '五月' cannot be read and stays as written; the NULL date stays empty.
        QCOMPARE(storedDates(*db),
                 (QStringList{"00000001 2026-03-05", "00000002 2026-03-06", "00000003 2026-03-07",
                              "00000004 2026-03-08", "00000005 五月", "00000006 "}));
        // 00000001, 2 and 3 now fall in the range from 03-05 to 03-07; 00000004 on 03-08 does not.
        QCOMPARE(InvoiceQuery(*db).count(byDates("2026-03-05", "2026-03-07")).value(), qint64(3));
    }

    void order_data() {
        QTest::addColumn<InvoiceOrder>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none given: number descending")
            << InvoiceOrder() << QStringList{"00000010", "00000009", "00000003", "00000002", "00000001"};
        QTest::newRow("number ascending")
            << by(InvoiceColumn::Number, Qt::AscendingOrder)
            << QStringList{"00000001", "00000002", "00000003", "00000009", "00000010"};
        // 00000010 in March comes first, then 00000003 on 02-28, then 00000009 and 00000002.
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
        // The keys are compared as numbers rather than as text, and equal keys keep order of
        // entry: 00000001, 3 and 9 share a buyer.
        QTest::newRow("buyer key as a number")
            << by(InvoiceColumn::BuyerId, Qt::AscendingOrder)
            << QStringList{"00000001", "00000003", "00000009", "00000002", "00000010"};
        QTest::newRow("buyer name, ties by entry")
            << by(InvoiceColumn::BuyerName, Qt::AscendingOrder)
            // 丙_公司, 乙%科技, 甲贸易有限公司 in the text order of their UTF-8 bytes
            << QStringList{"00000010", "00000002", "00000001", "00000003", "00000009"};
        QTest::newRow("seller name descending")
            << by(InvoiceColumn::SellerName, Qt::DescendingOrder)
            << QStringList{"00000010", "00000009", "00000003", "00000002", "00000001"};
        // An out-of-range column value gives the same list as the default order.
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

    // Offsets 0, 2 and 4 with a limit of 2 read 2 + 2 + 1 rows. Joined, they must equal the single
    // page, which holds only if ties are broken the same way on every call.
    void pagesFollowEachOtherWithoutOverlap() {
        const InvoiceQuery query(*m_db);
        const InvoiceOrder order = by(InvoiceColumn::Total, Qt::AscendingOrder); // with ties
        QStringList paged;
        for (int offset = 0; offset < 5; offset += 2)
            paged += numbers(query.page(InvoiceFilter(), order, offset, 2).value());
        QCOMPARE(paged, numbers(query.page(InvoiceFilter(), order, 0, 100).value()));
    }

    // Every order the list offers pages by seeking, whether the sorted values repeat or are null
    // (dates, remarks, amounts and names left empty, keys that name nobody, names shared by two
    // parties): pages of two read forward from the start, backward from the end, and from the places
    // to seek from give the rows of the whole ordered list, each once; under a condition too, the seek
    // being one more condition, down to a list in which no invoice names a party.
    void seekingPagesNeitherSkipsNorRepeats_data() {
        // listed is the number of rows the filter should leave in m_seekDb.
        QTest::addColumn<InvoiceOrder>("order");
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<int>("listed");
        // 18 is the five fixture rows plus seven and six inserted. Eleven have a total of at least
        // one cent: the fixture's five, and 00000021, 23, 26, 27, 28 and 30. Four total exactly 0:
        // 00000024, 29, 31 and 32. NULL totals fall in neither range.
        const std::tuple<const char*, InvoiceFilter, int> filters[] = {
            {"all", InvoiceFilter(), 18},
            {"a total of a cent or more", byTotal(1, std::nullopt), 11},
            {"a total of 0: no party named", byTotal(std::nullopt, 0), 4}};
        for (const auto& [label, filter, listed] : filters) {
            QTest::addRow("own order (number descending), %s", label) << InvoiceOrder() << filter << listed;
            for (int c = 0; c < int(InvoiceColumn::Status); ++c) { // the status is no order of the list
                // The column name is cut to twelve characters to keep row labels short.
                const QString name = InvoiceQuery::columnNames().at(c).left(12);
                QTest::addRow("%d %s ascending, %s", c, qPrintable(name), label)
                    << by(InvoiceColumn(c), Qt::AscendingOrder) << filter << listed;
                QTest::addRow("%d %s descending, %s", c, qPrintable(name), label)
                    << by(InvoiceColumn(c), Qt::DescendingOrder) << filter << listed;
            }
        }
    }
    void seekingPagesNeitherSkipsNorRepeats() {
        QFETCH(InvoiceOrder, order);
        QFETCH(InvoiceFilter, filter);
        QFETCH(int, listed);
        const InvoiceQuery query(*m_seekDb);
        // SeekRow pairs a record with the sort value the page was positioned by; the loops below
        // pass that value back into ListSeek.
        const auto numbersOf = [](const QVector<SeekRow<InvoiceListRow>>& rows) {
            QStringList out;
            for (const SeekRow<InvoiceListRow>& r : rows)
                out << r.record.header.number;
            return out;
        };
        const auto namesOf = [](const QVector<SeekRow<InvoiceListRow>>& rows) {
            QStringList out;
            for (const SeekRow<InvoiceListRow>& r : rows)
                out << r.record.header.number + QLatin1Char(' ') + r.record.sellerName + QLatin1Char('/') +
                           r.record.buyerName;
            return out;
        };
        // Offset paging gives the reference list that every seeking path must reproduce.
        const QStringList whole = numbers(query.page(filter, order, 0, 100).value());
        QCOMPARE(whole.size(), listed);
        // Each row names its parties as in the list's own order, whatever the list is sorted by.
        QMap<QString, QString> named;
        // Party names are read once in the list's own order, so a name that changed with the sort
        // order, for example through a join on the sorted column, would fail the comparison below.
        for (const QString& row :
             namesOf(query.listPage(filter, InvoiceOrder(), ListSeek::start(), 100).value()))
            named.insert(row.section(QLatin1Char(' '), 0, 0), row);

        // With pages of one row every row is a page boundary; with pages of two, boundaries fall
        // between tied or null values in different places.
        for (const int size : {1, 2}) { // every page boundary falls somewhere
            QStringList forward;
            QStringList forwardNamed;
            // Reading stops at the first short page. When the row count is a multiple of the size,
            // the last call returns an empty page.
            for (ListSeek seek = ListSeek::start();;) {
                const QVector<SeekRow<InvoiceListRow>> page =
                    query.listPage(filter, order, seek, size).value();
                forward += numbersOf(page);
                forwardNamed += namesOf(page);
                if (page.size() < size)
                    break;
                // Seeks past the last row by its sort value and its row id. The id separates rows
                // whose values are equal or both NULL, as with 00000020 and 00000025.
                seek = ListSeek::after(page.last().value, page.last().record.id);
            }
            QCOMPARE(forward, whole);
            QStringList wholeNamed;
            for (const QString& number : whole)
                wholeNamed << named.value(number);
            QCOMPARE(forwardNamed, wholeNamed);

            QStringList backward;
            for (ListSeek seek = ListSeek::end();;) {
                const QVector<SeekRow<InvoiceListRow>> page =
                    query.listPage(filter, order, seek, size).value();
                // Each earlier page is put in front, so the joined list reads in the forward
                // order.
                backward = numbersOf(page) + backward;
                if (page.size() < size)
                    break;
                // Seeks to the rows just before the first row of this page, by value and id,
                // reading toward the start.
                seek = ListSeek::before(page.first().value, page.first().record.id);
            }
            QCOMPARE(backward, whole);

            const QVector<ListSeek> points = query.seekPoints(filter, order, size).value();
            // For 11 rows in pages of two that is five points. The start page and the five pages
            // read from the points must give the eleven rows exactly once, so the last point's
            // page holds only the final row.
            QCOMPARE(points.size(), whole.size() / size);
            QStringList fromPoints =
                numbersOf(query.listPage(filter, order, ListSeek::start(), size).value());
            for (const ListSeek& point : points)
                fromPoints += numbersOf(query.listPage(filter, order, point, size).value());
            QCOMPARE(fromPoints, whole);
        }
    }

    // Values come back as stored text: the amounts are compared as strings, so twelve integer
    // digits keep both decimals.
    void headersReadWhole() {
        const auto rows = InvoiceQuery(*m_db).page(byNumber("00000003"), InvoiceOrder(), 0, 1).value();
        QCOMPARE(rows.size(), 1);
        const InvoiceHeader& h = rows.first();
        QCOMPARE(h.date, QStringLiteral("2026-02-28"));
        QCOMPARE(h.totalNet, QStringLiteral("123456789012.34"));
        QCOMPARE(h.total, QStringLiteral("144444443144.44"));
        QCOMPARE(h.drawer, QStringLiteral("王五"));
    }

    // The list's rows carry the names their keys point to; a key that is not exactly a party's ID
    // (blank, padded, with letters, of a party deleted since) names nobody.
    void listRowsNameTheirParties() {
        QTemporaryDir dir;
        const auto db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb"))).value();
        invoicefixture::fill(*db);
        QSqlQuery q(db->connection());
        // 00000020 has an empty seller key and buyer key '1a'; 00000021 has ' 2', padded, and
        // '99', which names no party. Each should yield empty names.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 销货ID, 购货ID) VALUES "
                                      "('00000020', '', '1a'), ('00000021', ' 2', '99')")));
        const auto rows = InvoiceQuery(*db).listPage(InvoiceFilter(), InvoiceOrder(), ListSeek::start(), 100);
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QStringList named;
        for (const SeekRow<InvoiceListRow>& seekRow : *rows) {
            const InvoiceListRow& r = seekRow.record;
            // The list row's own id must match its header's id; the seek loops above use record.id
            // as the tie-breaker.
            QCOMPARE(r.id, r.header.id);
            named << r.header.number + QLatin1Char(' ') + r.sellerName + QLatin1Char('/') + r.buyerName;
        }
        QCOMPARE(named, (QStringList{"00000021 /", "00000020 /", "00000010 西部_商行/丙_公司",
                                     "00000009 东方实业/甲贸易有限公司", "00000003 东方实业/甲贸易有限公司",
                                     "00000002 东方实业/乙%科技", "00000001 东方实业/甲贸易有限公司"}));
    }

    // Each row checks count, net, tax and total as whole cents, so a sum through floating point
    // would show as a cent off.
    void sumsInWholeCents_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QList<qint64>>("expected"); // count, net, tax, total in cents
        // 0.1 + 0.2 is 30 cents exactly, and twelve-digit amounts keep their cents.
        QTest::newRow("all") << InvoiceFilter()
                             << QList<qint64>{5, 12345679101264, 2098765447213, 14444444548477};
        // 00000001 and 00000002 have net amounts of 10 and 20 cents, summing to exactly 30, and
        // totals of 11 and 22, summing to 33.
        QTest::newRow("two small") << byDates("2026-01-01", "2026-02-01") << QList<qint64>{2, 30, 3, 33};
        QTest::newRow("nothing listed") << byNumber("") << QList<qint64>{0, 0, 0, 0};
        // Only 00000010's seller, 西部_商行, contains 西部.
        QTest::newRow("one seller") << bySeller("西部") << QList<qint64>{1, 100000, 17000, 117000};
    }
    void sumsInWholeCents() {
        QFETCH(InvoiceFilter, filter);
        QFETCH(QList<qint64>, expected);
        const auto sums = InvoiceQuery(*m_db).sums(filter);
        QVERIFY2(sums.ok(), qPrintable(sums.error()));
        QCOMPARE((QList<qint64>{sums->count, sums->netCents, sums->taxCents, sums->totalCents}), expected);
    }

    // A voided invoice is listed and counted, its amounts in no sum; the summary line says so.
    void voidedInvoicesAddNothing() {
        // The range holds 00000001 and 00000002, so the sums start from a count of 2 and a total
        // of 33 cents.
        const InvoiceFilter both = byDates("2026-01-01", "2026-02-01");
        const InvoiceListSums before = InvoiceQuery(*m_db).sums(both).value();
        // With the default number-descending order and a limit of 1, this is 00000002.
        const QVector<InvoiceHeader> listed = InvoiceQuery(*m_db).page(both, std::nullopt, 0, 1).value();
        QCOMPARE(listed.size(), 1);
        QVERIFY(VoidStore(*m_db).markVoided({listed.first().number, QStringLiteral("打印错误"), QString(), QString(),
                                             QDateTime::currentDateTime()})
                    .ok());
        const InvoiceListSums after = InvoiceQuery(*m_db).sums(both).value();
        QCOMPARE(after.count, before.count);
        QCOMPARE(after.voided, qint64(1));
        // typedCents reads the voided invoice's text total as cents, here 22, so the total drops
        // from 33 to 11 while the count stays at 2.
        QCOMPARE(after.totalCents, before.totalCents - listsummary::typedCents(listed.first().total).value());
        QVERIFY(listsummary::text(after).startsWith(QStringLiteral("共2张发票（其中作废1张，未计入金额）")));
        QVERIFY(VoidStore(*m_db).markOf(listed.first().number).value());
        // Put back for the cases after this one.
        QSqlQuery q(m_db->connection());
        // Removes every void mark. The later cases on m_db, such as sumsInWholeCents'
        // expectations, assume no invoice is voided, and slots run in declaration order.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM 作废发票")));
    }

    // Every listed row carries its status (作废 before 红字), and the status narrows the list
    // together with any other condition and in any order, the order by a party's name (read through
    // a join) included; the count and the sums follow it. The 票种 narrows it the same way, a blank
    // 票种 (00000003's) taken for 专用发票.
    void statusNarrowsTheList_data() {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<InvoiceOrder>("order");
        QTest::addColumn<QStringList>("expected");
        const auto withStatus = [](InvoiceFilter f, std::optional<InvoiceStatus> status) {
            f.status = status;
            return f;
        };
        QTest::newRow("every status") << InvoiceFilter() << InvoiceOrder()
                                      << QStringList{"00000010 红字", "00000009 正常", "00000003 正常",
                                                     "00000002 作废", "00000001 作废"};
        // Normal leaves out 00000002 and 00000001, which are voided, and 00000010, which is
        // red-letter.
        QTest::newRow("normal") << withStatus({}, InvoiceStatus::Normal) << InvoiceOrder()
                                << QStringList{"00000009 正常", "00000003 正常"};
        // 00000001 is a red-letter invoice voided: voided.
        QTest::newRow("red-letter") << withStatus({}, InvoiceStatus::RedLetter) << InvoiceOrder()
                                    << QStringList{"00000010 红字"};
        QTest::newRow("voided") << withStatus({}, InvoiceStatus::Voided) << InvoiceOrder()
                                << QStringList{"00000002 作废", "00000001 作废"};
        QTest::newRow("voided within dates")
            << withStatus(byDates("2026-02-01", "2026-02-28"), InvoiceStatus::Voided) << InvoiceOrder()
            << QStringList{"00000002 作废"};
        // 00000003 and 00000009 share a buyer name, so they keep their order of entry.
        QTest::newRow("normal by buyer name")
            << withStatus({}, InvoiceStatus::Normal) << by(InvoiceColumn::BuyerName, Qt::AscendingOrder)
            << QStringList{"00000003 正常", "00000009 正常"};
        QTest::newRow("voided by total, descending")
            << withStatus({}, InvoiceStatus::Voided) << by(InvoiceColumn::Total, Qt::DescendingOrder)
            << QStringList{"00000002 作废", "00000001 作废"};
        const auto ofKind = [](InvoiceFilter f, const char* kind) {
            f.kind = QString::fromUtf8(kind);
            return f;
        };
        // Only 00000002 and 00000010 are set to 普通发票 in the slot below.
        QTest::newRow("ordinary") << ofKind({}, "普通发票") << InvoiceOrder()
                                  << QStringList{"00000010 红字", "00000002 作废"};
        QTest::newRow("special and normal")
            << ofKind(withStatus({}, InvoiceStatus::Normal), "专用发票") << InvoiceOrder()
            << QStringList{"00000009 正常", "00000003 正常"};
        // 00000003's blank 票种 counts as 专用发票, alongside the fixture's 00000001 and 00000009.
        QTest::newRow("special by buyer name")
            << ofKind({}, "专用发票") << by(InvoiceColumn::BuyerName, Qt::AscendingOrder)
            << QStringList{"00000001 作废", "00000003 正常", "00000009 正常"};
    }
    void statusNarrowsTheList() {
        QFETCH(InvoiceFilter, filter);
        QFETCH(InvoiceOrder, order);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        // A fresh database per row, so the void marks, red-letter links and 票种 changes below reach
        // no other case.
        const auto db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb"))).value();
        invoicefixture::fill(*db);
        for (const char* number : {"00000001", "00000002"})
            QVERIFY(VoidStore(*db)
                        .markVoided({QString::fromUtf8(number), QStringLiteral("打印错误"),
                                     QStringLiteral("admin"), QStringLiteral("pc1"),
                                     QDateTime::currentDateTime()})
                        .ok());
        QSqlQuery links(db->connection());
        // 00000010 and 00000001 are linked as red-letter invoices of 00000003; 00000001 is also
        // voided above.
        QVERIFY2(links.exec(QStringLiteral("INSERT INTO 红字发票(发票号, 原发票代码, 原发票号, 红字信息表编号) VALUES "
                                           "('00000010', '4400', '00000003', '4403012612000001'), "
                                           "('00000001', '4400', '00000003', '4403012612000002')")),
                 qPrintable(links.lastError().text()));
        QVERIFY(links.exec(
            QStringLiteral("UPDATE 主信息 SET 票种 = '普通发票' WHERE 发票号 IN ('00000002', '00000010')")));
        // A single blank rather than an empty value, which the 专用发票 cases expect to be read as
        // 专用发票.
        QVERIFY(links.exec(QStringLiteral("UPDATE 主信息 SET 票种 = ' ' WHERE 发票号 = '00000003'")));
        const InvoiceQuery query(*db);
        const auto rows = query.listPage(filter, order, ListSeek::start(), 100);
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QStringList listed;
        for (const SeekRow<InvoiceListRow>& row : *rows)
            listed << row.record.header.number + QLatin1Char(' ') +
                          browsercolumns::statusText(row.record.status);
        QCOMPARE(listed, expected);
        const InvoiceListSums sums = query.sums(filter).value();
        QCOMPARE(sums.count, qint64(expected.size()));
        // Counts the expected rows labelled 作废; sums must report that many voided invoices.
        QCOMPARE(sums.voided, qint64(expected.filter(QStringLiteral("作废")).size()));
        QCOMPARE(query.count(filter).value(), qint64(expected.size()));
    }

    void repeatedNumbersAreNoticed() {
        const InvoiceQuery query(*m_db);
        // The five fixture numbers are distinct, so no repetition is reported.
        QCOMPARE(query.numbersRepeat(InvoiceFilter()).value(), false);
        if (testOnServer())
            QSKIP("a server database never repeats a number");
        QTemporaryDir dir;
        auto db =
            Database::open(ConnectionDescription::sqliteFile(dir.filePath(QStringLiteral("DataBase.mdb"))))
                .value();
        // A single invoice dated 2026-01-01 with number 00000005, in a file outside the fixture.
        const InvoiceHeader h = invoicefixture::header(QStringLiteral("00000005"),
                                                       QStringLiteral("2026-01-01"), 1, {"1", "0", "1"});
        invoicefixture::addInvoice(*db, h);
        // numbersRepeat is expected to turn true only once storeAgain has run on 00000005.
        storeAgain(*db, h.number);
        QCOMPARE(InvoiceQuery(*db).numbersRepeat(InvoiceFilter()).value(), true);
    }
};

// Supplies main() with a QCoreApplication rather than a GUI application. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestInvoiceQuery)
#include "test_invoicequery.moc"
