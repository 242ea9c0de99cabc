/*
 * Fills a fresh database with hand-worked invoices, then compares statstable::compute's 增值税申报汇总
 * grouping, rendered by tabText, with fixed expected lines for three filters. fill runs once in
 * initTestCase, and every data row of table reads that same shared database.
 * kindsMissingAreDerived opens a database of its own, so blanking every 税率类型 and 票种 there leaves
 * the shared invoices as filled. exec is the helper for direct SQL: it binds values in order and
 * fails with the statement's text.
 */
#include "stats/statstable.h"
#include "statsfixture.h"

#include "../support/testdatabase.h"
#include "store/voidstore.h"

#include <QSqlQuery>
#include <QTemporaryDir>

// The view 增值税申报汇总 against sums worked out by hand: two sellers; a special and an ordinary
// invoice with lines at a rate (13 %, 9 %), a levy rate (3 %), exempt and zero rated; a voided
// invoice; a red-letter invoice correcting part of the special one.
class TestVatReturn : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Opened on a file in m_home and filled once by fill; no test slot writes to it.
    std::shared_ptr<Database> m_db;

    // The order of steps matters: invoice 00000003 must exist before it can be voided, and
    // 00000004 must exist before the 红字发票 row that ties it to 00000001.
    void fill(const Database& d) {
        using statsfixture::addInvoice;
        using statsfixture::addParty;
        const qint64 sellerA = addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲销售公司"));
        const qint64 sellerB = addParty(d, PartyStore::Kind::Seller, QStringLiteral("乙销售公司"));
        const qint64 buyer = addParty(d, PartyStore::Kind::Buyer, QStringLiteral("东方商贸"));
        // Gives each seller an identifier, which the expected rows show in the 纳税人识别号 column.
        exec(d, QStringLiteral("UPDATE 销货单位 SET X_识别号 = ? WHERE ID = ?"),
             {QStringLiteral("91110000A"), sellerA});
        exec(d, QStringLiteral("UPDATE 销货单位 SET X_识别号 = ? WHERE ID = ?"),
             {QStringLiteral("91220000B"), sellerB});
        const QString special = QStringLiteral("专用发票"), ordinary = QStringLiteral("普通发票");
        // Each line lists name, model, amount, rate, tax, total and 税率类型, all as text.
        addInvoice(d, QStringLiteral("00000001"), QStringLiteral("2026-03-02"), sellerA, buyer,
                   {{"商品A", "", "100", "0.13", "13", "113", "税率"},
                    {"运输", "", "50", "0.09", "4.5", "54.5", "税率"}},
                   special);
        addInvoice(d, QStringLiteral("00000002"), QStringLiteral("2026-03-03"), sellerA, buyer,
                   {{"商品B", "", "30", "0.03", "0.9", "30.9", "征收率"},
                    {"商品C", "", "20", "0", "0", "20", "免税"},
                    {"商品D", "", "10", "0", "0", "10", "零税率"}},
                   ordinary);
        addInvoice(d, QStringLiteral("00000003"), QStringLiteral("2026-03-04"), sellerA, buyer,
                   {{"商品A", "", "40", "0.13", "5.2", "45.2", "税率"}}, special);
        // A voided invoice appears in no row; the table's note reports it instead (see table()).
        QVERIFY(VoidStore(d)
                    .markVoided({QStringLiteral("00000003"), QStringLiteral("打印错误"), QString(), QString(),
                                 QDateTime::currentDateTime()})
                    .ok());
        // The red-letter invoice takes back 40.00 of the 13 % line, so 甲's 13 % row nets to 100 −
        // 40 = 60.00 and 13 − 5.2 = 7.80.
        addInvoice(d, QStringLiteral("00000004"), QStringLiteral("2026-03-05"), sellerA, buyer,
                   {{"商品A", "", "-40", "0.13", "-5.2", "-45.2", "税率"}}, special);
        // This link row marks 00000004 as red-letter, which puts it in the 红字 columns rather than
        // 正常.
        exec(d,
             QStringLiteral(
                 "INSERT INTO 红字发票 (发票号, 原发票代码, 原发票号, 红字信息表编号) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("00000004"), QStringLiteral("1100000000"), QStringLiteral("00000001"),
              QStringLiteral("4403000000000001")});
        // Half a cent, read to the cent per line: 1.01 and 0.03.
        addInvoice(d, QStringLiteral("00000005"), QStringLiteral("2026-03-06"), sellerA, buyer,
                   {{"商品B", "", "1.005", "0.03", "0.03", "1.04", "征收率"}}, ordinary);
        // A different seller and month: the one-month filter and the by-name filter both depend on
        // it. Its line gives no 税率类型, and the expected rows show it as 税率 6%.
        addInvoice(d, QStringLiteral("00000006"), QStringLiteral("2026-04-01"), sellerB, buyer,
                   {{"服务", "", "10", "0.06", "0.6", "10.6"}}, special);
    }

    // Binds the values positionally in list order; a failed prepare or exec fails the test, with
    // the statement as the message.
    static void exec(const Database& d, const QString& statement, const QVariantList& values) {
        QSqlQuery q(d.connection());
        QVERIFY(q.prepare(statement));
        for (const QVariant& v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(statement));
    }

private slots:
    // The database is built from testDatabase in m_home and filled before any test runs.
    void initTestCase() {
        auto db = Database::open(testDatabase(m_home, QStringLiteral("DataBase.mdb")));
        QVERIFY(db.ok());
        m_db = db.value();
        fill(*m_db);
    }

    // An invalid QDate stands for "no bound", and an empty seller for every seller; table() only
    // sets a filter field when it has a value.
    void table_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QStringList>("expected");
        // Seventeen columns: five naming the row, then count, amount, tax and total for 正常, 红字 and
        // their net 合计.
        const QString heading =
            QStringLiteral("纳税人识别号\t销货单位\t票种\t税率类型\t税率\t正常张数\t正常金额\t正常税额\t正常"
                           "价税合计\t红字张数\t红字金额\t"
                           "红字税额\t红字价税合计\t合计张数\t合计金额\t合计税额\t合计价税合计");
        const QDate none;
        // The red-letter invoice stands apart and is netted; the voided one is in no row; 0 % exempt
        // and 0 % zero rated are two rows, 3 % as a levy rate after the rates.
        QTest::newRow("every seller, 小计 each")
            << none << none << QString()
            << QStringList{heading,
                           "91110000A\t甲销售公司\t专用发票\t税率\t13%\t1\t100.00\t13.00\t113.00\t1\t-40."
                           "00\t-5.20\t-45.20\t2\t60.00\t7.80\t67.80",
                           "91110000A\t甲销售公司\t专用发票\t税率\t9%\t1\t50.00\t4.50\t54.50\t0\t0.00\t0."
                           "00\t0.00\t1\t50.00\t4.50\t54.50",
                           "91110000A\t甲销售公司\t普通发票\t征收率\t3%\t2\t31.01\t0.93\t31.94\t0\t0.00\t0."
                           "00\t0.00\t2\t31.01\t0.93\t31.94",
                           "91110000A\t甲销售公司\t普通发票\t免税\t0%\t1\t20.00\t0.00\t20.00\t0\t0.00\t0."
                           "00\t0.00\t1\t20.00\t0.00\t20.00",
                           "91110000A\t甲销售公司\t普通发票\t零税率\t0%\t1\t10.00\t0.00\t10.00\t0\t0.00\t0."
                           "00\t0.00\t1\t10.00\t0.00\t10.00",
                           "91110000A\t甲销售公司\t小计\t\t\t3\t211.01\t18.43\t229.44\t1\t-40.00\t-5.20\t-45."
                           "20\t4\t171.01\t13.23\t184.24",
                           "91220000B\t乙销售公司\t专用发票\t税率\t6%\t1\t10.00\t0.60\t10.60\t0\t0.00\t0."
                           "00\t0.00\t1\t10.00\t0.60\t10.60",
                           "91220000B\t乙销售公司\t小计\t\t\t1\t10.00\t0.60\t10.60\t0\t0.00\t0.00\t0."
                           "00\t1\t10.00\t0.60\t10.60",
                           "合计\t\t\t\t\t4\t221.01\t19.03\t240.04\t1\t-40.00\t-5.20\t-45.20\t5\t181.01\t13."
                           "83\t194.84"};
        // Leaving out April drops 乙's invoice; with one seller left, the 小计 row is omitted and 合计
        // carries the same figures.
        QTest::newRow("a month, one seller left: no 小计")
            << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QString()
            << QStringList{heading,
                           "91110000A\t甲销售公司\t专用发票\t税率\t13%\t1\t100.00\t13.00\t113.00\t1\t-40."
                           "00\t-5.20\t-45.20\t2\t60.00\t7.80\t67.80",
                           "91110000A\t甲销售公司\t专用发票\t税率\t9%\t1\t50.00\t4.50\t54.50\t0\t0.00\t0."
                           "00\t0.00\t1\t50.00\t4.50\t54.50",
                           "91110000A\t甲销售公司\t普通发票\t征收率\t3%\t2\t31.01\t0.93\t31.94\t0\t0.00\t0."
                           "00\t0.00\t2\t31.01\t0.93\t31.94",
                           "91110000A\t甲销售公司\t普通发票\t免税\t0%\t1\t20.00\t0.00\t20.00\t0\t0.00\t0."
                           "00\t0.00\t1\t20.00\t0.00\t20.00",
                           "91110000A\t甲销售公司\t普通发票\t零税率\t0%\t1\t10.00\t0.00\t10.00\t0\t0.00\t0."
                           "00\t0.00\t1\t10.00\t0.00\t10.00",
                           "合计\t\t\t\t\t3\t211.01\t18.43\t229.44\t1\t-40.00\t-5.20\t-45.20\t4\t171.01\t13."
                           "23\t184.24"};
        // Filtering by seller name leaves only 乙's invoice.
        QTest::newRow("one seller by name")
            << none << none << QStringLiteral("乙销售公司")
            << QStringList{heading,
                           "91220000B\t乙销售公司\t专用发票\t税率\t6%\t1\t10.00\t0.60\t10.60\t0\t0.00\t0."
                           "00\t0.00\t1\t10.00\t0.60\t10.60",
                           "合计\t\t\t\t\t1\t10.00\t0.60\t10.60\t0\t0.00\t0.00\t0.00\t1\t10.00\t0.60\t10.60"};
    }
    // Uses the note and the tab text only; the columns and rows are not compared one by one.
    void table() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, seller);
        QFETCH(QStringList, expected);
        StatsFilter filter;
        // An unset bound leaves the filter open on that side.
        if (from.isValid())
            filter.from = from;
        if (to.isValid())
            filter.to = to;
        filter.seller = seller;
        const Result<StatsTable> t =
            statstable::compute(*m_db, *statstable::groupingOf(QStringLiteral("vat")), filter);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // SkipEmptyParts drops an empty piece after a trailing newline, so only real lines are
        // compared.
        QCOMPARE(statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        // The voided invoice is 甲's and dated 2026-03-04, so it is counted in the note for both
        // the unfiltered case and the March case, and not when only 乙 is chosen.
        QCOMPARE(t->note, seller.isEmpty() ? QStringLiteral("另有1张作废发票未计入。") : QString());
    }

    // A line stored without a 税率类型 of the four (as an older file or a hand repair leaves it) is
    // taken as its rate implies; an invoice without a 票种 as special.
    void kindsMissingAreDerived() {
        // A separate database, so clearing the kinds below cannot alter the rows that table()
        // expects.
        QTemporaryDir home;
        auto opened = Database::open(testDatabase(home, QStringLiteral("DataBase.mdb")));
        QVERIFY(opened.ok());
        const Database& d = *opened.value();
        const qint64 seller = statsfixture::addParty(d, PartyStore::Kind::Seller, QStringLiteral("甲"));
        const qint64 buyer = statsfixture::addParty(d, PartyStore::Kind::Buyer, QStringLiteral("乙"));
        statsfixture::addInvoice(
            d, QStringLiteral("00000001"), QStringLiteral("2026-03-02"), seller, buyer,
            {{"商品", "", "100", "0.13", "13", "113"}, {"出口", "", "7", "0", "0", "7"}});
        // Clears 税率类型 on every line; the rate alone is left to decide it: 0.13 comes out as 税率 and
        // 0 as 零税率.
        exec(d, QStringLiteral("UPDATE 开出商品明细 SET 税率类型 = ''"), {});
        // With 票种 blank, the invoice is expected under 专用发票.
        exec(d, QStringLiteral("UPDATE 主信息 SET 票种 = ''"), {});
        const Result<StatsTable> t = statstable::compute(d, StatsGrouping::VatReturn, StatsFilter());
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QStringList lines = statstable::tabText(*t).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // mid(1) skips the heading. 合计 张数 is 1: the one invoice is counted once although it has
        // two rows, and the identifier column is empty because none was set here.
        QCOMPARE(
            lines.mid(1),
            (QStringList{
                "\t甲\t专用发票\t税率\t13%\t1\t100.00\t13.00\t113.00\t0\t0.00\t0.00\t0.00\t1\t100.00\t13."
                "00\t113.00",
                "\t甲\t专用发票\t零税率\t0%\t1\t7.00\t0.00\t7.00\t0\t0.00\t0.00\t0.00\t1\t7.00\t0.00\t7.00",
                "合计\t\t\t\t\t1\t107.00\t13.00\t120.00\t0\t0.00\t0.00\t0.00\t1\t107.00\t13.00\t120.00"}));
    }
};

// Runs without a GUI application, since only tables and text are checked.
QTEST_GUILESS_MAIN(TestVatReturn)
#include "test_vatreturn.moc"
