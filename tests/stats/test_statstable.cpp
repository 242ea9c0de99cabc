#include "stats/statstable.h"
#include "statsfixture.h"

#include "../support/testdatabase.h"

#include <QTemporaryDir>

// The statistics table against sums worked out by hand (see statsfixture.h), as the command prints it.
class TestStatsTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::shared_ptr<Database> m_db;

private slots:
    void initTestCase() {
        auto db = Database::open(testDatabase(m_home, QStringLiteral("DataBase.mdb")));
        QVERIFY(db.ok());
        m_db = db.value();
        statsfixture::fill(*m_db);
    }

    void table_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QStringList>("expected");
        const QDate none;
        // 00000001 has lines at two rates: two rows, one invoice in the total. The unreadable date
        // belongs to no month.
        QTest::newRow("month") << "month" << none << none << QString()
                               << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                                              "2026-01\t0.06\t1\t50.00\t3.00\t53.00",
                                              "2026-01\t0.13\t1\t101.01\t13.14\t114.14",
                                              "2026-02\t0.13\t1\t200.29\t26.04\t226.32",
                                              "2026-03\t0.09\t1\t10.00\t0.90\t10.90",
                                              "合计\t\t3\t361.30\t43.08\t404.36"};
        QTest::newRow("quarter") << "quarter" << none << none << QString()
                                 << QStringList{"季度\t税率\t张数\t不含税金额\t税额\t价税合计",
                                                "2026年第1季度\t0.06\t1\t50.00\t3.00\t53.00",
                                                "2026年第1季度\t0.09\t1\t10.00\t0.90\t10.90",
                                                "2026年第1季度\t0.13\t2\t301.30\t39.18\t340.46",
                                                "合计\t\t3\t361.30\t43.08\t404.36"};
        QTest::newRow("year") << "year" << none << none << QString()
                              << QStringList{"年度\t税率\t张数\t不含税金额\t税额\t价税合计",
                                             "2026年\t0.06\t1\t50.00\t3.00\t53.00",
                                             "2026年\t0.09\t1\t10.00\t0.90\t10.90",
                                             "2026年\t0.13\t2\t301.30\t39.18\t340.46",
                                             "合计\t\t3\t361.30\t43.08\t404.36"};
        QTest::newRow("month, range across a month end")
            << "month" << QDate(2026, 2, 1) << QDate(2026, 3, 5) << QString()
            << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                           "2026-02\t0.13\t1\t200.29\t26.04\t226.32", "2026-03\t0.09\t1\t10.00\t0.90\t10.90",
                           "合计\t\t2\t210.29\t26.94\t237.22"};
        QTest::newRow("month, one seller")
            << "month" << none << none << QStringLiteral("乙销售公司")
            << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                           "2026-03\t0.09\t1\t10.00\t0.90\t10.90", "合计\t\t1\t10.00\t0.90\t10.90"};
        QTest::newRow("month, nothing in range")
            << "month" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QString()
            << QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计", "合计\t\t0\t0.00\t0.00\t0.00"};
        // Without a range every invoice counts, the undated one too.
        QTest::newRow("buyer") << "buyer" << none << none << QString()
                               << QStringList{"购货单位\t张数\t不含税金额\t税额\t价税合计",
                                              "西山工厂\t1\t200.29\t26.04\t226.32",
                                              "东方商贸\t3\t166.01\t17.69\t183.69",
                                              "合计\t4\t366.30\t43.73\t410.01"};
        QTest::newRow("buyer, range leaves the undated out")
            << "buyer" << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QString()
            << QStringList{"购货单位\t张数\t不含税金额\t税额\t价税合计", "西山工厂\t1\t200.29\t26.04\t226.32",
                           "东方商贸\t2\t161.01\t17.04\t178.04", "合计\t3\t361.30\t43.08\t404.36"};
        QTest::newRow("goods") << "goods" << none << none << QString()
                               << QStringList{"商品名称\t规格型号\t行数\t不含税金额\t税额\t价税合计",
                                              "商品A\t型号1\t4\t315.00\t40.55\t355.55",
                                              "商品C\t型号3\t1\t50.00\t3.00\t53.00",
                                              "商品B\t型号2\t2\t1.30\t0.18\t1.46",
                                              "合计\t\t7\t366.30\t43.73\t410.01"};
    }
    void table() {
        QFETCH(QString, by);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, seller);
        QFETCH(QStringList, expected);
        StatsFilter filter;
        if (from.isValid())
            filter.from = from;
        if (to.isValid())
            filter.to = to;
        filter.seller = seller;
        const Result<StatsTable> t = statstable::compute(*m_db, *statstable::groupingOf(by), filter);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QCOMPARE(statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    // The window's share column: each row's part of the total 价税合计.
    void shares() {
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
        QCOMPARE(lines.size(), 1 + 20 + 2);
        QCOMPARE(lines.at(1), QStringLiteral("购货22\t1\t22.00\t0.00\t22.00"));
        QCOMPARE(lines.at(20), QStringLiteral("购货3\t1\t3.00\t0.00\t3.00"));
        QCOMPARE(lines.at(21), QStringLiteral("其他\t2\t3.00\t0.00\t3.00"));
        QCOMPARE(lines.at(22), QStringLiteral("合计\t22\t253.00\t0.00\t253.00"));
    }

    // Invoices are summed whole when all their lines share a rate and line by line when not; a
    // month and rate holding both kinds adds them up, and a line without a rate is a rate of its own, after
    // the numbers.
    void invoicesOfOneRateAndOfSeveral() {
        QTemporaryDir home;
        auto db = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(db.ok());
        const Database& d = *db.value();
        const qint64 seller = statsfixture::addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲"));
        const qint64 buyer = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("乙"));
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
        QCOMPARE(
            statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{"月份\t税率\t张数\t不含税金额\t税额\t价税合计",
                         "2026-04\t0.06\t1\t50.00\t3.00\t53.00", "2026-04\t0.13\t3\t311.01\t40.43\t351.44",
                         "2026-04\t\t1\t0.00\t0.00\t0.00", "合计\t\t3\t361.01\t43.43\t404.44"}));
    }
};

QTEST_GUILESS_MAIN(TestStatsTable)
#include "test_statstable.moc"
