/*
 * Checks statstable::compute and its text and cell output against sums worked by hand, so that
 * grouping, date and rate reading, rounding and row order stay fixed. initTestCase fills one
 * shared database from statsfixture, which table and shares only read; every other test builds its
 * own database in a temporary directory with the data it needs. Each result is a
 * Result<StatsTable>. tabText renders the heading, the rows and the 合计 row as tab-separated lines,
 * and cellText reads single cells by row index, where row 0 is the first data row. The untidy-data
 * test also checks the 合计 against printing::storedInvoice and InvoiceQuery::sums, so three readers
 * of the same invoices agree to the cent.
 */
#include "store/voidstore.h"
#include "stats/statstable.h"
#include "statsfixture.h"

#include "../support/repeatednumbers.h"
#include "../support/testdatabase.h"
#include "base/storedreading.h"
#include "printing/storedinvoice.h"
#include "store/invoicequery.h"

#include <QSqlQuery>

#include <QTemporaryDir>

// The statistics table against sums worked out by hand (see statsfixture.h), as the command prints it.
class TestStatsTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Opened and filled once by initTestCase; table and shares read it without changing it.
    std::shared_ptr<Database> m_db;

private slots:
    void initTestCase() {
        auto db = Database::open(testDatabase(m_home, QStringLiteral("DataBase.mdb")));
        QVERIFY(db.ok());
        m_db = db.value();
        statsfixture::fill(*m_db);
    }

    // Rows are worked from the fixture. In 00000001 the 13% lines read as 100 + 1.01 and 13 +
    // 0.14, which gives 101.01, 13.14 and 114.15, where the stored totals add up to 114.14. The 合计
    // counts 4 invoices even though the month rows count 5.
    void table_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QStringList>("expected");
        // A null QDate stands for no bound, because table() sets filter.from and filter.to only
        // from valid dates.
        const QDate none;
        // 00000001 has lines at two rates: two rows, one invoice in the total. 价税合计 is
        // 不含税金额 + 税额, each line read to the cent first. The date that cannot be read is a row
        // of its own, never a month.
        QTest::newRow("month") << "month" << none << none << QString()
                               << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                                              "2026-01\t6%\t1\t50.00\t3.00\t53.00",
                                              "2026-01\t13%\t1\t101.01\t13.14\t114.15",
                                              "2026-02\t13%\t1\t200.29\t26.04\t226.33",
                                              "2026-03\t9%\t1\t10.00\t0.90\t10.90",
                                              "日期无法识别\t13%\t1\t5.00\t0.65\t5.65",
                                              "合计\t\t4\t366.30\t43.73\t410.03"};
        // 2026/3/5 is read as March, so 00000003 joins the first quarter. 00000001 and 00000002
        // make the 13% row, 101.01 + 200.29 = 301.30, and 00000001 also counts in the 6% row.
        QTest::newRow("quarter") << "quarter" << none << none << QString()
                                 << QStringList{"季度\t税率\t张数\t不含税金额\t税额\t价税合计",
                                                "2026年第1季度\t6%\t1\t50.00\t3.00\t53.00",
                                                "2026年第1季度\t9%\t1\t10.00\t0.90\t10.90",
                                                "2026年第1季度\t13%\t2\t301.30\t39.18\t340.48",
                                                "日期无法识别\t13%\t1\t5.00\t0.65\t5.65",
                                                "合计\t\t4\t366.30\t43.73\t410.03"};
        // Year rows split the same way as quarter rows. Within a period the rates run 6%, 9%, 13%,
        // and the unreadable date comes after every period.
        QTest::newRow("year") << "year" << none << none << QString()
                              << QStringList{"年度\t税率\t张数\t不含税金额\t税额\t价税合计",
                                             "2026年\t6%\t1\t50.00\t3.00\t53.00",
                                             "2026年\t9%\t1\t10.00\t0.90\t10.90",
                                             "2026年\t13%\t2\t301.30\t39.18\t340.48",
                                             "日期无法识别\t13%\t1\t5.00\t0.65\t5.65",
                                             "合计\t\t4\t366.30\t43.73\t410.03"};
        // Both ends of the range are included. 00000002 dated 02-01 and 00000003 dated 2026/3/5
        // count; 00000001 dated 01-31 does not, and neither does 00000004, whose date cannot be
        // read.
        QTest::newRow("month, range across a month end")
            << "month" << QDate(2026, 2, 1) << QDate(2026, 3, 5) << QString()
            << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                           "2026-02\t13%\t1\t200.29\t26.04\t226.33", "2026-03\t9%\t1\t10.00\t0.90\t10.90",
                           "合计\t\t2\t210.29\t26.94\t237.23"};
        // Only 00000003 belongs to 乙销售公司.
        QTest::newRow("month, one seller")
            << "month" << none << none << QStringLiteral("乙销售公司")
            << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                           "2026-03\t9%\t1\t10.00\t0.90\t10.90", "合计\t\t1\t10.00\t0.90\t10.90"};
        // With nothing in range, the heading and a 合计 of zeros are still printed.
        QTest::newRow("month, nothing in range")
            << "month" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QString()
            << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计", "合计\t\t0\t0.00\t0.00\t0.00"};
        // Without a range every invoice counts, the undated one too.
        QTest::newRow("buyer") << "buyer" << none << none << QString()
                               << QStringList{"购货单位\t纳税人识别号\t张数\t不含税金额\t税额\t价税合计",
                                              "西山工厂\t\t1\t200.29\t26.04\t226.33",
                                              "东方商贸\t\t3\t166.01\t17.69\t183.70",
                                              "合计\t\t4\t366.30\t43.73\t410.03"};
        // Dropping 00000004 takes 5.00, 0.65 and 5.65 away from 东方商贸: 166.01 − 5.00 = 161.01.
        QTest::newRow("buyer, range leaves the undated out")
            << "buyer" << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QString()
            << QStringList{"购货单位\t纳税人识别号\t张数\t不含税金额\t税额\t价税合计",
                           "西山工厂\t\t1\t200.29\t26.04\t226.33", "东方商贸\t\t2\t161.01\t17.04\t178.05",
                           "合计\t\t3\t361.30\t43.08\t404.38"};
        // Goods rows count lines, 7 in all, and run from the largest 价税合计 down, as buyer rows do.
        // 商品B is 1.01 + 0.29 = 1.30 with tax 0.14 + 0.04 = 0.18, so its total is 1.48, against a
        // stored 1.14 + 0.32 = 1.46.
        QTest::newRow("goods") << "goods" << none << none << QString()
                               << QStringList{"商品名称\t规格型号\t行数\t不含税金额\t税额\t价税合计",
                                              "商品A\t型号1\t4\t315.00\t40.55\t355.55",
                                              "商品C\t型号3\t1\t50.00\t3.00\t53.00",
                                              "商品B\t型号2\t2\t1.30\t0.18\t1.48",
                                              "合计\t\t7\t366.30\t43.73\t410.03"};
    }
    void table() {
        QFETCH(QString, by);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, seller);
        QFETCH(QStringList, expected);
        StatsFilter filter;
        // Leaving from or to unset keeps the filter unbounded on that side.
        if (from.isValid())
            filter.from = from;
        if (to.isValid())
            filter.to = to;
        filter.seller = seller;
        const Result<StatsTable> t = statstable::compute(*m_db, *statstable::groupingOf(by), filter);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // SkipEmptyParts drops empty pieces such as the one after a final newline, so the lines
        // compare one for one with the expected list.
        QCOMPARE(statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    // The window's share column: each row's part of the total 价税合计.
    void shares() {
        // Shares for the fixture's buyers are 226.33 / 410.03 = 55.20% and 183.70 / 410.03 =
        // 44.80%, and the 合计 row reads 100.00%.
        const Result<StatsTable> t = statstable::compute(*m_db, StatsGrouping::Buyer, StatsFilter());
        QVERIFY(t.ok());
        QCOMPARE(t->columns.last().heading, QStringLiteral("占比"));
        QStringList shares;
        for (int r = 0; r < t->rows.size(); ++r)
            shares << statstable::cellText(*t, r, t->columns.size() - 1);
        QCOMPARE(shares, (QStringList{"55.20%", "44.80%", "100.00%"}));
    }

    // Twenty-two buyers: the twenty largest by name, the two smallest together as 其他.
    void topTwentyAndOthers() {
        QTemporaryDir home;
        auto db = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(db.ok());
        const qint64 seller =
            statsfixture::addParty(*db.value(), PartyStore::Kind::Seller, QStringLiteral("甲"));
        // Buyer i gets one invoice of i yuan with no tax, numbered i padded to eight digits, so
        // the totals run from 1 to 22 and are all distinct.
        for (int i = 1; i <= 22; ++i) {
            const qint64 buyer =
                statsfixture::addParty(*db.value(), PartyStore::Kind::Buyer, QStringLiteral("购货%1").arg(i));
            const QByteArray amount = QByteArray::number(i);
            statsfixture::addInvoice(*db.value(), QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                                     QStringLiteral("2026-05-09"), seller, buyer,
                                     {{"商品", "", amount.constData(), "0.13", "0", amount.constData()}});
        }
        const Result<StatsTable> t = statstable::compute(*db.value(), StatsGrouping::Buyer, StatsFilter());
        QVERIFY(t.ok());
        const QStringList lines = statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The lines are the heading, twenty buyers, 其他 and 合计.
        QCOMPARE(lines.size(), 1 + 20 + 2);
        QCOMPARE(lines.at(1), QStringLiteral("购货22\t\t1\t22.00\t0.00\t22.00"));
        // Counting down from 购货22 to 购货3 gives twenty rows.
        QCOMPARE(lines.at(20), QStringLiteral("购货3\t\t1\t3.00\t0.00\t3.00"));
        // 购货1 and 购货2 fold into 其他: two invoices, 1 + 2 = 3.00, listed after 购货3 despite the equal
        // total.
        QCOMPARE(lines.at(21), QStringLiteral("其他\t\t2\t3.00\t0.00\t3.00"));
        // 1 + 2 + … + 22 = 253.
        QCOMPARE(lines.at(22), QStringLiteral("合计\t\t22\t253.00\t0.00\t253.00"));
    }

    // Invoices are summed whole when all their lines share a rate and line by line when not; a
    // month and rate holding both kinds adds them up, and a line whose rate cannot be read is a row of
    // its own, after the rates.
    void invoicesOfOneRateAndOfSeveral() {
        QTemporaryDir home;
        auto db = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(db.ok());
        const Database& d = *db.value();
        const qint64 seller = statsfixture::addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲"));
        const qint64 buyer = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("乙"));
        // 00000001 has every line at 13%, 00000002 mixes 13% and 6%, and 00000003 has one 13% line
        // and one with no rate.
        statsfixture::addInvoice(
            d, QStringLiteral("00000001"), QStringLiteral("2026-04-01"), seller, buyer,
            {{"商品", "", "100", "0.13", "13", "113"}, {"商品", "", "1.005", "0.13", "0.13", "1.14"}});
        statsfixture::addInvoice(
            d, QStringLiteral("00000002"), QStringLiteral("2026-04-30"), seller, buyer,
            {{"商品", "", "200", "0.13", "26", "226"}, {"服务", "", "50", "0.06", "3", "53"}});
        statsfixture::addInvoice(
            d, QStringLiteral("00000003"), QStringLiteral("2026-04-15"), seller, buyer,
            {{"商品", "", "10", "0.13", "1.3", "11.3"}, {"赠品", "", "0", "", "0", "0"}});
        const Result<StatsTable> t = statstable::compute(d, StatsGrouping::Month, StatsFilter());
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The 13% row adds 100 + 1.01 + 200 + 10 = 311.01 and 13 + 0.13 + 26 + 1.3 = 40.43 over
        // three invoices. 00000002 counts again under 6%, and 00000003 counts again under 税率无法识别
        // with zeros, yet the 合计 counts 3 invoices.
        QCOMPARE(
            statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                         "2026-04\t6%\t1\t50.00\t3.00\t53.00", "2026-04\t13%\t3\t311.01\t40.43\t351.44",
                         "2026-04\t税率无法识别\t1\t0.00\t0.00\t0.00", "合计\t\t3\t361.01\t43.43\t404.44"}));
    }

    // Data as imports, older releases and hand repairs leave it: one day in every form, an impossible
    // day, keys and rates written otherwise, half cents, two buyers of one name, a number held
    // twice. Each invoice counts once, in the month its date means; what cannot be read stands apart;
    // and the 合计 is the sum of the invoices' printed totals and of the browser's sums.
    void untidyDataAddsUpEverywhere() {
        QTemporaryDir home;
        auto opened = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(opened.ok());
        const Database& d = *opened.value();
        // Runs a statement with positional values and fails the test with that statement's text,
        // so stored data can be written directly, past InvoiceStore and PartyStore.
        const auto exec = [&d](const QString& statement, const QVariantList& values) {
            QSqlQuery q(d.connection());
            QVERIFY(q.prepare(statement));
            for (const QVariant& v : values)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(statement));
        };
        const qint64 seller = statsfixture::addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲"));
        const qint64 east = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("东方商贸"));
        const qint64 eastToo = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("东方商贸"));
        exec(QStringLiteral("UPDATE 购货单位 SET G_识别号 = ? WHERE ID = ?"), {QStringLiteral("A1"), east});
        // The two buyers share the name 东方商贸 and are told apart only by the 识别号 set here, A1 and
        // B2.
        exec(QStringLiteral("UPDATE 购货单位 SET G_识别号 = ? WHERE ID = ?"), {QStringLiteral("B2"), eastToo});

        // One line each of 1.005 at 13 % with 0.135 tax: 1.01 + 0.14 once read.
        const QStringList dates = {"2025-01-15", "2025/1/15", "2025/01/15", "2025-1-15",
                                   "2025年1月15日", "2025年01月15日", " 2025-01-15 ", "2025-13-01"};
        QStringList numbers;
        for (int i = 0; i < dates.size(); ++i) {
            const QString number = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            numbers << number;
            // Each invoice is stored with a proper date and then given one of the forms above.
            // Even indexes go to east (A1: 00000001, 3, 5, 7) and odd indexes to eastToo (B2:
            // 00000002, 4, 6, 8).
            statsfixture::addInvoice(d, number, QStringLiteral("2025-01-15"), seller, i % 2 ? eastToo : east,
                                     {{"商品", "", "1.005", "0.13", "0.135", "1.14"}});
            exec(QStringLiteral("UPDATE 主信息 SET 开票日期 = ? WHERE 发票号 = ?"), {dates.at(i), number});
        }
        // The rates for 00000002 to 00000004 become 13 written as a whole percent, a double just
        // below 0.13, and, off the server only, the text '13%'. All of them land in the 13% row.
        exec(QStringLiteral("UPDATE 开出商品明细 SET 税率 = 13 WHERE 发票号 = '00000002'"), {});
        exec(QStringLiteral("UPDATE 开出商品明细 SET 税率 = ? WHERE 发票号 = '00000003'"), {0.1299999999999999});
        if (!testOnServer())
            exec(QStringLiteral("UPDATE 开出商品明细 SET 税率 = '13%' WHERE 发票号 = '00000004'"), {});
        // The expected buyer table puts 00000005 under 购货单位不存在, so the key '07' finds no buyer,
        // and A1 keeps 3 invoices.
        exec(QStringLiteral("UPDATE 主信息 SET 购货ID = '07' WHERE 发票号 = '00000005'"), {});

        const Result<StatsTable> months = statstable::compute(d, StatsGrouping::Month, StatsFilter());
        QVERIFY2(months.ok(), qPrintable(months.error()));
        // 2025-13-01 has no month 13, so 00000008 goes to 日期无法识别. The other seven all read as
        // 2025-01-15: 7 × 1.01 = 7.07, 7 × 0.14 = 0.98 and 7 × 1.15 = 8.05.
        QCOMPARE(statstable::tabText(*months).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计", "2025-01\t13%\t7\t7.07\t0.98\t8.05",
                              "日期无法识别\t13%\t1\t1.01\t0.14\t1.15", "合计\t\t8\t8.08\t1.12\t9.20"}));
        const Result<StatsTable> buyers = statstable::compute(d, StatsGrouping::Buyer, StatsFilter());
        QVERIFY(buyers.ok());
        // B2 at 4.60 comes before A1 at 3.45, and the missing buyer follows both.
        QCOMPARE(statstable::tabText(*buyers).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"购货单位\t纳税人识别号\t张数\t不含税金额\t税额\t价税合计",
                              "东方商贸\tB2\t4\t4.04\t0.56\t4.60", "东方商贸\tA1\t3\t3.03\t0.42\t3.45",
                              "购货单位不存在\t\t1\t1.01\t0.14\t1.15", "合计\t\t8\t8.08\t1.12\t9.20"}));

        // The printed totals of the same invoices, and the browser's sums.
        qint64 printed = 0;
        for (const QString& number : numbers) {
            const auto data = printing::storedInvoice(d, number);
            QVERIFY(data.ok() && data->has_value());
            // Each stored invoice prints 1.15, its lines read to the cent, not the stored 1.14.
            QCOMPARE((*data)->total, QStringLiteral("1.15"));
            printed += hemlun::readCents(QVariant((*data)->total)).value();
        }
        // Eight printed totals of 115 cents make 920, shown as 9.20 in the 合计 row, which is row 2.
        QCOMPARE(statstable::cellText(*months, 2, 5), hemlun::centsText(printed));
        InvoiceFilter january;
        january.from = QDate(2025, 1, 1);
        january.to = QDate(2025, 1, 31);
        const Result<InvoiceListSums> inJanuary = InvoiceQuery(d).sums(january);
        QVERIFY(inJanuary.ok());
        // The invoice list's January filter leaves out 00000008 just as the table's month rows do,
        // and its total matches the 2025-01 row.
        QCOMPARE(inJanuary->count, 7);
        QCOMPARE(hemlun::centsText(inJanuary->totalCents), statstable::cellText(*months, 0, 5));
        // Without a filter, the list sums all eight invoices, the same as the 合计.
        QCOMPARE(hemlun::centsText(InvoiceQuery(d).sums(InvoiceFilter())->totalCents),
                 statstable::cellText(*months, 2, 5));
    }

    // An invoice number an older file holds twice: its lines count once, with the first invoice.
    void aRepeatedNumberAddsItsLinesOnce() {
        if (testOnServer())
            QSKIP("a server keeps every invoice number once");
        QTemporaryDir home;
        auto opened = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(opened.ok());
        const Database& d = *opened.value();
        const qint64 seller = statsfixture::addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲"));
        const qint64 buyer = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("乙"));
        statsfixture::addInvoice(d, QStringLiteral("00000001"), QStringLiteral("2025-01-15"), seller, buyer,
                                 {{"商品", "", "100", "0.13", "13", "113"}});
        // Per the expected rows, the twice-held number still yields one invoice at 100.00 and
        // 13.00, not double.
        storeAgain(d, QStringLiteral("00000001"));
        const Result<StatsTable> t = statstable::compute(d, StatsGrouping::Month, StatsFilter());
        QVERIFY(t.ok());
        QCOMPARE(statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计", "2025-01\t13%\t1\t100.00\t13.00\t113.00",
                              "合计\t\t1\t100.00\t13.00\t113.00"}));
    }

    // A voided invoice stays stored with its lines and counts in no sum; the table says how many
    // were left out.
    void voidedInvoicesAreLeftOutAndCounted() {
        QTemporaryDir home;
        auto opened = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(opened.ok());
        const Database& d = *opened.value();
        const qint64 seller = statsfixture::addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲"));
        const qint64 buyer = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("乙"));
        statsfixture::addInvoice(d, QStringLiteral("00000001"), QStringLiteral("2025-01-15"), seller, buyer,
                                 {{"商品", "", "100", "0.13", "13", "113"}});
        statsfixture::addInvoice(d, QStringLiteral("00000002"), QStringLiteral("2025-01-16"), seller, buyer,
                                 {{"商品", "", "50", "0.13", "6.5", "56.5"}});
        // Voiding 00000002 leaves its 50.00 line stored, so only 00000001 is summed.
        QVERIFY(VoidStore(d).markVoided({QStringLiteral("00000002"), QStringLiteral("打印错误"), QString(), QString(),
                                         QDateTime::currentDateTime()})
                    .ok());
        // The month and buyer groupings both leave the voided invoice out and both carry the note.
        for (const StatsGrouping grouping : {StatsGrouping::Month, StatsGrouping::Buyer}) {
            const Result<StatsTable> t = statstable::compute(d, grouping, StatsFilter());
            QVERIFY2(t.ok(), qPrintable(t.error()));
            QCOMPARE(statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(),
                     QStringLiteral("合计\t\t1\t100.00\t13.00\t113.00"));
            QCOMPARE(t->note, QStringLiteral("另有1张作废发票未计入。"));
        }
    }
};

// No GUI is needed, so a core application is enough.
QTEST_GUILESS_MAIN(TestStatsTable)
#include "test_statstable.moc"
