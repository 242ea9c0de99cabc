// `hemlun stock`: rolls added and refused, the list, the month's report, and the exit statuses.
#include "app/stockcommand.h"
#include "store/database.h"

#include "../support/capturedrun.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Every slot runs the command against the same temporary home folder. The report in
// addListAndReport therefore sees the two invoices that initTestCase stores there.
class TestStockCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Runs the command with stdout and stderr caught.
    int run(const QStringList& arguments, QString* printed = nullptr, QString* said = nullptr) {
        // The command gets m_home.path() as its home. The two out-pointers default to null for
        // tests that check only the exit status.
        return runCaptured([&] { return stockcommand::run(arguments, m_home.path()); }, printed, said);
    }

private slots:
    void initTestCase() {
        // The database is created as DataBase.mdb under the home path given to the command,
        // because the month's report below must count these invoices.
        auto db = Database::open(ConnectionDescription::sqliteFile(m_home.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY(db.ok());
        QSqlQuery q((*db)->connection());
        // Invoices 00000001 and 00000003 under code 3200261130 leave 00000002 unused. That is why
        // the report shows 开具号码 "00000001、00000003" and 未用号码 "00000002、00000004-00000025".
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 主信息(发票号, 开票日期, 地区代码) VALUES "
                                      "('00000001', '2026-12-03', '3200261130'), "
                                      "('00000003', '2026-12-04', '3200261130')")));
    }

    void addListAndReport() {
        QString printed, said;
        // No --kind is given, and the roll is printed as 专用发票. The count is 25 − 1 + 1 = 25
        // sheets.
        QCOMPARE(run({"stock", "add", "--code", "3200261130", "--from", "00000001", "--to", "00000025", "--date",
                      "2026-12-01"},
                     &printed),
                 0);
        QCOMPARE(printed, QStringLiteral("已登记领用：发票代码3200261130 专用发票 00000001-00000025，共25份。\n"));
        // Numbers 00000020-00000025 are already in the first roll, so the add fails with status 1.
        // It fails even though this roll is 普票, so overlap is judged within the code whatever the
        // kind.
        QCOMPARE(run({"stock", "add", "--code", "3200261130", "--from", "00000020", "--to", "00000030", "--kind",
                      "普票", "--date", "2026-12-02"},
                     &printed, &said),
                 1);
        // The refusal goes to stderr and names the date and range of the roll in the way.
        QCOMPARE(said, QStringLiteral("发票代码3200261130的号码段00000020-00000030与2026-12-01领用的号码段"
                                      "00000001-00000025重叠\n"));

        // Only the first roll is listed, so the refused add stored nothing.
        QCOMPARE(run({"stock", "list"}, &printed), 0);
        QCOMPARE(printed, QStringLiteral("发票代码\t票种\t起始号码\t终止号码\t份数\t领用日期\n"
                                         "3200261130\t专用发票\t00000001\t00000025\t25\t2026-12-01\n"));

        QCOMPARE(run({"stock", "report", "--month", "2026-12"}, &printed), 0);
        // Worked balance: 期初 0 + 领用 25 − 开具 2 − 作废 0 = 期末 23.
        QCOMPARE(printed, QStringLiteral("发票代码\t票种\t期初库存\t本期领用\t本期开具\t本期作废\t本期红字\t期末库存\t"
                                         "领用号码\t开具号码\t作废号码\t未用号码\n"
                                         "3200261130\t专用发票\t0\t25\t2\t0\t0\t23\t00000001-00000025\t"
                                         "00000001、00000003\t\t00000002、00000004-00000025\n"));
        const QString book = m_home.filePath(QStringLiteral("月报"));
        // The --xlsx path has no extension; the file is expected at that path with ".xlsx"
        // appended.
        QCOMPARE(run({"stock", "report", "--month", "2026-12", "--xlsx", book}, &printed), 0);
        QVERIFY(QFile::exists(book + QStringLiteral(".xlsx")));
    }

    void wrongArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("no action") << QStringList{"stock"} << 1;
        QTest::newRow("unknown action") << QStringList{"stock", "remove"} << 1;
        QTest::newRow("add without code") << QStringList{"stock", "add", "--from", "1", "--to", "2"} << 1;
        QTest::newRow("add with a bad date")
            << QStringList{"stock", "add", "--code", "3200261130", "--from", "1", "--to", "2", "--date", "2026-13-01"}
            << 1;
        QTest::newRow("report without month") << QStringList{"stock", "report"} << 1;
        QTest::newRow("report with a day") << QStringList{"stock", "report", "--month", "2026-12-01"} << 1;
        QTest::newRow("list with an argument") << QStringList{"stock", "list", "x"} << 1;
    }
    void wrongArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QString printed;
        QCOMPARE(run(arguments, &printed), status);
        // On every refused argument list nothing reaches stdout.
        QCOMPARE(printed, QString());
    }
};

QTEST_MAIN(TestStockCommand)
#include "test_stockcommand.moc"
