// The stock of invoice paper: rolls as they may be entered, the store keeping rolls of one code
// apart, and the month's account in which every sheet is accounted for.
#include "stock/stockreport.h"
#include "stock/stockroll.h"
#include "store/stockstore.h"
#include "store/voidstore.h"
#include "codes/randomsource.h"
#include "workbench/invoicedocument.h"

#include "../support/testdatabase.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using State = stockreport::Use::State;

// Builds a roll with id 0. The kind defaults to stockroll::kSpecial, which the report prints as
// 专用发票.
StockRoll roll(const char* code, const char* first, const char* last, QDate received,
               const QString& kind = stockroll::kSpecial) {
    return StockRoll{0, QString::fromLatin1(code), kind, QString::fromLatin1(first), QString::fromLatin1(last),
                     received};
}

// Pads the number to eight digits, so use(45, …) gives "00000045". The state defaults to Issued.
stockreport::Use use(int number, const char* date, State state = State::Issued) {
    return {QString::number(number).rightJustified(8, QLatin1Char('0')), QString::fromLatin1(date), state};
}

// A row as the command prints it, the eight counts and the four ranges.
QString line(const StockReport::Row& r) {
    // Joining with '|' makes an empty range visible as two bars side by side, as in
    // "…|00000001-00000010||…".
    return stockreport::fields(r).join(QLatin1Char('|'));
}

// Gives one string per report row, in the order the report holds them.
QStringList lines(const StockReport& report) {
    QStringList out;
    for (const StockReport::Row& r : report.rows)
        out << line(r);
    return out;
}

} // namespace

class TestStockLedger : public QObject {
    Q_OBJECT

private slots:
    void rollsAsEntered_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("kind");
        // An empty refusal means stockroll::checked accepts the roll.
        QTest::addColumn<QString>("refusal");
        // The code carries spaces on both sides and is still accepted; the test below expects it
        // stored trimmed.
        QTest::newRow("ten-digit code, 专票") << " 3200261130 " << "00000001" << "00000050" << "专票" << "";
        QTest::newRow("twelve-digit code, 普票") << "032002611301" << "00000001" << "00000001" << "普通发票" << "";
        QTest::newRow("code of 8 digits") << "32002611" << "00000001" << "00000050" << "专票"
                                          << "发票代码“32002611”应为10位或12位数字";
        // The last character of the first number is the letter l, not the digit 1.
        QTest::newRow("letter in a number") << "3200261130" << "0000000l" << "00000050" << "专票"
                                            << "发票号码“0000000l”应为数字（最多18位）";
        // "1" and "00000050" differ in width, and that alone is enough to refuse them even though
        // 1 ≤ 50.
        QTest::newRow("widths differ") << "3200261130" << "1" << "00000050" << "专票"
                                       << "起始号码“1”与终止号码“00000050”的位数不同";
        QTest::newRow("first after last") << "3200261130" << "00000051" << "00000050" << "专票"
                                          << "起始号码“00000051”大于终止号码“00000050”";
        QTest::newRow("unknown kind") << "3200261130" << "00000001" << "00000050" << "电子票"
                                      << "票种应为专票或普票";
    }
    void rollsAsEntered() {
        QFETCH(QString, code);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const Result<StockRoll> r =
            stockroll::checked(StockRoll{0, code, kind, first, last, QDate(2026, 11, 20)});
        // A refusal's text is compared; on success an empty string is compared, so a row expecting
        // a refusal fails if the roll is accepted.
        QCOMPARE(r ? QString() : r.error(), refusal);
        if (r)
            QCOMPARE(r->code, code.trimmed());
    }

    // A roll of 50 sheets: ten used in November; in December 35 more issued, one of them
    // red-letter, three voided and the last sheet used, leaving one sheet in the middle. Each month
    // balances: 期初 + 领用 − 开具 − 作废 = 期末.
    void everySheetIsAccountedFor() {
        const QVector<StockRoll> rolls = {roll("3200261130", "00000001", "00000050", QDate(2026, 11, 20))};
        QVector<stockreport::Use> uses;
        for (int n = 1; n <= 10; ++n)
            uses << use(n, "2026-11-25");
        for (int n = 11; n <= 44; ++n)
            uses << use(n, "2026-12-03");
        // Number 49 gets no use at all, so it is the one sheet left in the middle.
        uses << use(45, "2026-12-10", State::RedLetter) << use(46, "2026-12-11", State::Voided)
             << use(47, "2026-12-11", State::Voided) << use(48, "2026-12-12", State::Voided)
             << use(50, "2026-12-20");
        QHash<QString, QVector<stockreport::Use>> byCode;
        byCode.insert(QStringLiteral("3200261130"), uses);

        // November: the roll arrives on 2026-11-20 with 50 sheets and ten are issued, so 0 + 50 −
        // 10 − 0 = 40. There is no voided range, which is why two bars stand together.
        QCOMPARE(lines(stockreport::compute(rolls, byCode, QDate(2026, 11, 1))),
                 QStringList{"3200261130|专用发票|0|50|10|0|0|40|00000001-00000050|00000001-00000010||"
                             "00000011-00000050"});
        // December: 期初 40. 开具 is 36: 34 sheets from 11–44, plus the red-letter 45, plus 50. 作废 is
        // 3, namely 46–48. The red-letter sheet counts in 开具 and again in 红字. 期末 is 40 − 36 − 3 =
        // 1, which is sheet 00000049.
        QCOMPARE(lines(stockreport::compute(rolls, byCode, QDate(2026, 12, 1))),
                 QStringList{"3200261130|专用发票|40|0|36|3|1|1||00000011-00000045、00000050|00000046-00000048|"
                             "00000049"});
        // Before the roll came, nothing to say.
        QCOMPARE(lines(stockreport::compute(rolls, byCode, QDate(2026, 10, 1))), QStringList());
    }

    // Codes and kinds apart; a number stored twice counts once; a date that cannot be read counts
    // from the day the roll came; a number outside every roll, or under another code, is no sheet
    // of these.
    void untidyUses() {
        // Two rolls share a code but differ in kind, and a third has another code with four-digit
        // numbers. The report is expected to give each code-and-kind pair its own row.
        const QVector<StockRoll> rolls = {
            roll("3200261130", "00000001", "00000005", QDate(2026, 12, 1)),
            roll("3200261130", "00000101", "00000102", QDate(2026, 12, 2), stockroll::kOrdinary),
            roll("4400261130", "0101", "0103", QDate(2026, 12, 2))};
        QHash<QString, QVector<stockreport::Use>> byCode;
        // Number 1 is used twice and counts once. Number 2's date "不是日期" cannot be read, yet the
        // sheet still counts in December. Number 7 lies outside both rolls of this code and is
        // ignored.
        byCode[QStringLiteral("3200261130")] << use(1, "2026-12-05") << use(1, "2026-12-06") << use(2, "不是日期")
                                             << use(7, "2026-12-05") << use(101, "2026/12/9");
        // The number 0102 exists only in the other code's roll, so it is issued there and nowhere
        // else.
        byCode[QStringLiteral("4400261130")] << stockreport::Use{QStringLiteral("0102"), QStringLiteral("2026-12-30")};
        // First row: 5 received, 2 issued (1 and 2), 3 left. Second row, the 普通发票 roll: 101
        // issued, 102 left. Third row: 0102 issued, 0101 and 0103 unused.
        QCOMPARE(lines(stockreport::compute(rolls, byCode, QDate(2026, 12, 1))),
                 (QStringList{"3200261130|专用发票|0|5|2|0|0|3|00000001-00000005|00000001-00000002||00000003-00000005",
                              "3200261130|普通发票|0|2|1|0|0|1|00000101-00000102|00000101||00000102",
                              "4400261130|专用发票|0|3|1|0|0|2|0101-0103|0102||0101、0103"}));
    }

    // The store on either engine: rolls of one code may not share a number, the refusal naming the
    // roll in the way; rolls come back oldest first; an invoice's 地区代码 is the code its sheet
    // bears.
    void storeKeepsRollsApart() {
        QTemporaryDir dir;
        auto db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb")));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        StockStore store(**db);
        // The December roll is stored before the November one, so the order check below shows
        // rolls sorted by receipt date, not by insertion.
        QVERIFY(store.add(roll("3200261130", "00000051", "00000100", QDate(2026, 12, 1))).ok());
        QVERIFY(store.add(roll("3200261130", "00000001", "00000050", QDate(2026, 11, 20))).ok());
        // The range 40–60 overlaps 3200261130's 1–50 in digits, but under another code, and it is
        // accepted.
        QVERIFY(store.add(roll("4400261130", "00000040", "00000060", QDate(2026, 12, 1))).ok());
        // Sheet 00000100 is already the last of the roll received 2026-12-01, so the add is
        // refused with ErrorKind::Refused.
        const Result<qint64> overlap = store.add(roll("3200261130", "00000100", "00000120", QDate(2026, 12, 5)));
        QVERIFY(!overlap);
        QCOMPARE(overlap.status().kind(), ErrorKind::Refused);
        QCOMPARE(overlap.error(),
                 QStringLiteral("发票代码3200261130的号码段00000100-00000120与2026-12-01领用的号码段00000051-00000100重叠"));
        QStringList stored;
        const QVector<StockRoll> rolls = store.rolls().value();
        for (const StockRoll& r : rolls)
            stored << r.code + QLatin1Char(' ') + r.first + QLatin1Char(' ') + r.received.toString(Qt::ISODate);
        QCOMPARE(stored, (QStringList{"3200261130 00000001 2026-11-20", "3200261130 00000051 2026-12-01",
                                      "4400261130 00000040 2026-12-01"}));

        QSqlQuery q((*db)->connection());
        // 00000001 is issued in November and 00000002 in December, both under 3200261130; 00000041
        // is under the other code.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期, 地区代码) VALUES "
                                      "('00000002', '2026-12-03', '3200261130'), "
                                      "('00000001', '2026-11-25', '3200261130'), "
                                      "('00000041', '2026-12-04', '4400261130')")));
        const Result<StockReport> report = stockreport::read(**db, QDate(2026, 12, 1));
        QVERIFY2(report.ok(), qPrintable(report.error()));
        // The two 3200261130 rolls share one row. 期初 49 is the November roll's 50 minus the sheet
        // issued in November. 领用 50 is the 51–100 roll. 期末 is 49 + 50 − 1 = 98, and the unused
        // range runs from 00000003 to 00000100.
        QCOMPARE(lines(*report),
                 (QStringList{"3200261130|专用发票|49|50|1|0|0|98|00000051-00000100|00000002||"
                              "00000003-00000100",
                              "4400261130|专用发票|0|21|1|0|0|20|00000040-00000060|00000041||"
                              "00000040、00000042-00000060"}));
    }

    // An invoice is voided once, and only one that is stored; its sheet then counts as 作废.
    void voidedSheetsAreCounted() {
        QTemporaryDir dir;
        auto db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb")));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        QVERIFY(StockStore(**db).add(roll("3200261130", "00000001", "00000010", QDate(2026, 12, 1))).ok());
        QSqlQuery q((*db)->connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期, 地区代码) VALUES "
                                      "('00000001', '2026-12-03', '3200261130'), "
                                      "('00000002', '2026-12-03', '3200261130')")));
        VoidStore marks(**db);
        const QDateTime at(QDate(2026, 12, 3), QTime(10, 30));
        // The fields are number, reason, account, workstation and time. The markOf check below
        // reads the last four back.
        QVERIFY(marks.markVoided({QStringLiteral("00000002"), QStringLiteral("打印错误"), QStringLiteral("张三"),
                                  QStringLiteral("前台"), at})
                    .ok());
        // A second mark on the same number is refused, whatever the new reason.
        const Status again = marks.markVoided({QStringLiteral("00000002"), QStringLiteral("退货"), QString(), QString(), at});
        QCOMPARE(again.kind(), ErrorKind::Refused);
        QCOMPARE(again.error(), QStringLiteral("发票号00000002已作废。"));
        // 00000009 is not a stored invoice, so it cannot be voided.
        const Status missing = marks.markVoided({QStringLiteral("00000009"), QStringLiteral("退货"), QString(), QString(), at});
        QCOMPARE(missing.kind(), ErrorKind::Refused);
        const std::optional<VoidMark> mark = marks.markOf(QStringLiteral("00000002")).value();
        QVERIFY(mark);
        QCOMPARE(mark->reason + mark->account + mark->workstation, QStringLiteral("打印错误张三前台"));
        QCOMPARE(mark->time, at);
        QVERIFY(!marks.markOf(QStringLiteral("00000001")).value());

        const Result<StockReport> report = stockreport::read(**db, QDate(2026, 12, 1));
        QVERIFY2(report.ok(), qPrintable(report.error()));
        // Two invoices are stored and 00000002 is voided. It counts under 作废, not 开具: 10 − 1 − 1 =
        // 8 left.
        QCOMPARE(lines(*report), QStringList{"3200261130|专用发票|0|10|1|1|0|8|00000001-00000010|00000001|00000002|"
                                             "00000003-00000010"});
    }

    // A roll of 50 sheets this month: 45 invoices issued, 3 voided (one a misprint put onto the next
    // sheet by 改号重打), 1 red-letter invoice and 1 sheet left. The month balances and names the gap.
    void aMonthOfOneRollBalances() {
        QTemporaryDir dir;
        auto db = Database::open(testDatabase(dir, QStringLiteral("DataBase.mdb")));
        QVERIFY2(db.ok(), qPrintable(db.error()));
        // The roll and the invoices are dated in the current month. The report below expects the
        // sheets written by reissueOnNextSheet and issueRedLetter among that month's issued
        // numbers.
        const QDate today = QDate::currentDate();
        const QDate month(today.year(), today.month(), 1);
        QVERIFY(StockStore(**db).add(roll("3200261130", "00000001", "00000050", month)).ok());
        QSqlQuery q((*db)->connection());
        // Stores invoices 00000001–00000047, each dated today with amounts 100 + 13 = 113.
        for (int n = 1; n <= 47; ++n)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期, 地区代码, 不含税总额, 总税额, 总金额, 版本号) "
                                          "VALUES('%1', '%2', '3200261130', 100, 13, 113, '84')")
                               .arg(n, 8, 10, QLatin1Char('0'))
                               .arg(today.toString(Qt::ISODate))));
        VoidStore marks(**db);
        for (const char* number : {"00000046", "00000047"})
            QVERIFY(marks.markVoided({QString::fromLatin1(number), QStringLiteral("开票有误"), QStringLiteral("张三"),
                                      QString(), QDateTime::currentDateTime()})
                        .ok());
        hemlun::ScriptedRandomSource random({});
        InvoiceDocument document(**db);
        // After 00000045 is shown, the reissue is expected to land on 00000048, the first number
        // after the 47 stored. The report then lists 45 as voided alongside 46 and 47.
        QVERIFY(document.showNumber(QStringLiteral("00000045")).value());
        QCOMPARE(document.reissueOnNextSheet(QStringLiteral("张三"), random).value(), QStringLiteral("00000048"));
        QVERIFY(document.showNumber(QStringLiteral("00000001")).value());
        // The red-letter invoice against 00000001 takes the next sheet, 00000049.
        QCOMPARE(document.issueRedLetter(QStringLiteral("4403112026000001"), random).value(), QStringLiteral("00000049"));

        const Result<StockReport> report = stockreport::read(**db, month);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        // 开具 46 is the 44 sheets 1–44 plus 48 and 49. 作废 is 3, covering 45–47. 期末 is 50 − 46 − 3 =
        // 1, which is sheet 00000050.
        QCOMPARE(lines(*report), QStringList{"3200261130|专用发票|0|50|46|3|1|1|00000001-00000050|"
                                             "00000001-00000044、00000048-00000049|00000045-00000047|00000050"});
        const StockReport::Row& r = report->rows.first();
        // The balance is checked on the fields themselves as well as on the printed text; 红字 takes
        // no part in it.
        QCOMPARE(r.opening + r.received - r.issued - r.voided, r.closing);
    }
};

QTEST_MAIN(TestStockLedger)
#include "test_stockledger.moc"
