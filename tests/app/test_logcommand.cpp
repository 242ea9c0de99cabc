// `hemlun log`: the rows newest first as text, narrowed by period, account and number, and as a
// workbook; --user after "log" names whose rows are shown, never the account the command acts as.
#include "app/commandline.h"
#include "app/logcommand.h"
#include "store/database.h"

#include "../support/capturedrun.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Runs the log command against a private temporary data folder that initTestCase fills with four
// rows across three days and two accounts, so every case below reads the same rows.
class TestLogCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Runs the command with stdout and stderr caught.
    int run(const QStringList& arguments, QString* printed = nullptr, QString* said = nullptr) {
        // Returns the command's exit status; printed and said default to null for callers that
        // ignore that stream.
        return runCaptured([&] { return logcommand::run(arguments, m_home.path()); }, printed, said);
    }

private slots:
    void initTestCase() {
        // Opening the file gives it the log table that the insert below needs, and the rows go in
        // through plain SQL rather than through any command.
        auto db = Database::open(ConnectionDescription::sqliteFile(m_home.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY(db.ok());
        QSqlQuery q((*db)->connection());
        // The third row's content holds a tab, which aRowIsOneLine expects to be printed as a
        // space so each row keeps its six columns.
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO 操作日志(时间, 账户, 工作站, 操作, 对象, 内容) VALUES "
            "('2026-12-01 09:00:00', '张三', 'pc1', '新增', '00000001', ''), "
            "('2026-12-01 09:05:00', '张三', 'pc1', '修改', '00000001', '开票日期：2026-12-01→2026-12-02'), "
            "('2026-12-02 10:00:00', '李四', 'pc2', '打印', '00000001', '打印机：HP\tLaser'), "
            "('2026-12-03 08:00:00', '李四', 'pc2', '新增', '00000002', '')")));
    }

    void rowsNewestFirst_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("times");
        QTest::newRow("all") << QStringList{} << QStringList{"2026-12-03 08:00:00", "2026-12-02 10:00:00",
                                                             "2026-12-01 09:05:00", "2026-12-01 09:00:00"};
        // --from and --to take whole days and include both ends, so the same day on both sides
        // selects just that day's row.
        QTest::newRow("a day") << QStringList{"--from", "2026-12-02", "--to", "2026-12-02"}
                               << QStringList{"2026-12-02 10:00:00"};
        QTest::newRow("from a day on") << QStringList{"--from", "2026-12-02"}
                                       << QStringList{"2026-12-03 08:00:00", "2026-12-02 10:00:00"};
        QTest::newRow("an account") << QStringList{"--user", "张三"}
                                    << QStringList{"2026-12-01 09:05:00", "2026-12-01 09:00:00"};
        // --number and --user narrow together: the first invoice has rows from both accounts, but
        // only one of them is the second account's.
        QTest::newRow("an invoice of an account")
            << QStringList{"--number", "00000001", "--user", "李四"} << QStringList{"2026-12-02 10:00:00"};
        // No matching row still exits 0 and prints only the header.
        QTest::newRow("none") << QStringList{"--number", "99999999"} << QStringList{};
    }

    void rowsNewestFirst() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, times);
        QString printed;
        QCOMPARE(run(QStringList{"log"} + options, &printed), 0);
        // Output is the header, one line per row, then a final newline, so the last part of the
        // split is empty and is dropped.
        QStringList lines = printed.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeFirst(), QStringLiteral("时间\t账户\t工作站\t操作\t对象\t内容"));
        QCOMPARE(lines.takeLast(), QString());
        QStringList shown;
        for (const QString& line : lines) {
            // Exactly five tabs means six columns; the time is column 0 and is what gets compared,
            // in order.
            QCOMPARE(line.count(QLatin1Char('\t')), 5);
            shown << line.section(QLatin1Char('\t'), 0, 0);
        }
        QCOMPARE(shown, times);
    }

    void aRowIsOneLine() {
        QString printed;
        QCOMPARE(run({"log", "--from", "2026-12-02", "--to", "2026-12-02"}, &printed), 0);
        QCOMPARE(printed.section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("2026-12-02 10:00:00\t李四\tpc2\t打印\t00000001\t打印机：HP Laser"));
    }

    void asAWorkbook() {
        QString printed;
        const QString book = m_home.filePath(QStringLiteral("日志"));
        QCOMPARE(run({"log", "--xlsx", book}, &printed), 0);
        // The .xlsx suffix is added to the given name, and the message shows the row count and the
        // path with native separators.
        QCOMPARE(printed, QStringLiteral("已将操作日志（4行）导出到“%1.xlsx”。\n").arg(QDir::toNativeSeparators(book)));
        QVERIFY(QFile::exists(book + QStringLiteral(".xlsx")));
    }

    void wrongArgumentsAreRefused() {
        QString said;
        // A range whose end comes before its start and an unknown option are both refused with
        // status 1.
        QCOMPARE(run({"log", "--from", "2026-12-31", "--to", "2026-12-01"}, nullptr, &said), 1);
        QCOMPARE(run({"log", "--month", "2026-12"}, nullptr, &said), 1);
    }

    void userAfterLogIsTheFilter() {
        // The first --user, before the command name, is the account the command runs as;
        // everything from log onwards passes through unchanged for the log command to read as its
        // filter.
        const Result<commandline::Parsed> parsed = commandline::parse({"--user", "管理员", "log", "--user", "张三"});
        QVERIFY(parsed.ok());
        QCOMPARE(parsed->user, QStringLiteral("管理员"));
        QCOMPARE(parsed->arguments, (QStringList{"log", "--user", "张三"}));
    }
};

QTEST_GUILESS_MAIN(TestLogCommand)
#include "test_logcommand.moc"
