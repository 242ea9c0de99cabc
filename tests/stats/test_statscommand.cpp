/*
 * Runs statscommand::run in-process against a home directory filled once from statsfixture, and
 * catches what it writes to standard output by pointing the process's stdout descriptor at a
 * temporary file for the length of the call. The tests compare the printed tab-separated tables,
 * read the written workbook back with readback::rows, and check the exit statuses: 0 on success, 1
 * for bad arguments with nothing printed, 2 when the home holds no database, and 3 when the
 * workbook cannot be written. Tests that change data or need an empty home use their own temporary
 * directory instead of m_home.
 */
#include "../browser/readback.h"
#include "app/statscommand.h"
#include "statsfixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

// `hemlun stats`: what it prints, the workbook it writes and its exit status.
class TestStatsCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    // Runs the command with stdout caught in a file.
    int run(const QStringList& arguments, QString* printed = nullptr, const QString& home = QString()) {
        QTemporaryDir capture;
        const QString path = capture.filePath(QStringLiteral("stdout"));
        // Flushing first keeps output buffered before the swap from landing in the capture file.
        std::fflush(stdout);
        // Keeps a copy of the real stdout descriptor so it can be put back afterwards.
        const int saved = dup(fileno(stdout));
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
        dup2(fileno(file), fileno(stdout));
        // An empty home means the shared, fixture-filled m_home.
        const int status = statscommand::run(arguments, home.isEmpty() ? m_home.path() : home);
        // The command's output may still sit in stdio's buffer, and flushing before restoring
        // sends it to the file rather than to the console.
        std::fflush(stdout);
        dup2(saved, fileno(stdout));
        close(saved);
        std::fclose(file);
        QFile out(path);
        // When no string is asked for, the capture is not read.
        if (printed && out.open(QIODevice::ReadOnly))
            *printed = QString::fromUtf8(out.readAll());
        return status;
    }

private slots:
    void initTestCase() {
        auto db = Database::open(
            ConnectionDescription::sqliteFile(m_home.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY(db.ok());
        statsfixture::fill(*db.value());
    }

    void printsTheTable() {
        QString printed;
        // The range from 2026-02-01 and seller 甲销售公司 leave only 00000002: 00000001 is dated 01-31,
        // 00000003 belongs to 乙, and 00000004 has no readable date. Its lines read to the cent as
        // 200 + 0.29 and 26 + 0.04, so 价税合计 is 226.33, one cent above the stored 226 + 0.32.
        QCOMPARE(run({"stats", "--by", "month", "--from", "2026-02-01", "--seller", "甲销售公司"}, &printed),
                 0);
        QCOMPARE(printed, QStringLiteral("月份\t税率\t张数\t不含税金额\t税额\t价税合计\n"
                                         "2026-02\t13%\t1\t200.29\t26.04\t226.33\n"
                                         "合计\t\t1\t200.29\t26.04\t226.33\n"));
    }

    // Headings as in the window, amounts and counts as number cells.
    void writesTheWorkbook() {
        const QString path = m_home.filePath(QStringLiteral("统计"));
        // No extension is given, and the file is read back at the path with .xlsx added. The sheet
        // has a 占比 column that the printed buyer table lacks, held as a fraction such as 226.33 /
        // 410.03 ≈ 0.552.
        QCOMPARE(run({"stats", "--by", "buyer", "--xlsx", path}), 0);
        QCOMPARE(readback::rows(path + QStringLiteral(".xlsx"), QStringLiteral("统计分析")),
                 (QStringList{"S:购货单位|S:纳税人识别号|S:张数|S:不含税金额|S:税额|S:价税合计|S:占比",
                              "S:西山工厂|E:|N:1|N:200.29|N:26.04|N:226.33|N:0.551984001170646",
                              "S:东方商贸|E:|N:3|N:166.01|N:17.69|N:183.7|N:0.448015998829354",
                              "S:合计|E:|N:4|N:366.3|N:43.73|N:410.03|N:1"}));
    }

    void wrongArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no grouping") << QStringList{"stats"};
        QTest::newRow("unknown grouping") << QStringList{"stats", "--by", "week"};
        QTest::newRow("option without value") << QStringList{"stats", "--by"};
        QTest::newRow("unknown option") << QStringList{"stats", "--by", "month", "--pdf", "x"};
        // 2026-02-30 is no real day, and 2026/3/5 is refused as an argument even though stored
        // dates in that form are read.
        QTest::newRow("no such date") << QStringList{"stats", "--by", "month", "--from", "2026-02-30"};
        QTest::newRow("date in another form") << QStringList{"stats", "--by", "month", "--to", "2026/3/5"};
        QTest::newRow("unknown 票种") << QStringList{"stats", "--by", "month", "--kind", "红票"};
        QTest::newRow("from after to")
            << QStringList{"stats", "--by", "month", "--from", "2026-03-01", "--to", "2026-02-01"};
    }
    void wrongArguments() {
        QFETCH(QStringList, arguments);
        QString printed;
        // Every bad-argument case must exit with 1 and leave stdout empty.
        QCOMPARE(run(arguments, &printed), 1);
        QVERIFY(printed.isEmpty());
    }

    void noDatabaseIsNotMadeUp() {
        QTemporaryDir empty;
        // An empty home gives exit 2, and the command must not create DataBase.mdb there while
        // looking for it.
        QCOMPARE(run({"stats", "--by", "month"}, nullptr, empty.path()), 2);
        QVERIFY(!QFile::exists(empty.filePath(QStringLiteral("DataBase.mdb"))));
    }

    void unwritableWorkbook() {
        const QString inMissingFolder = m_home.filePath(QStringLiteral("无此文件夹/统计.xlsx"));
        // The folder does not exist, so writing fails with exit 3.
        QCOMPARE(run({"stats", "--by", "goods", "--xlsx", inMissingFolder}), 3);
    }

    // --kind narrows every view to one 票种; an invoice whose 票种 is blank counts as 专用发票.
    void narrowedToOneKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("printed");
        const QString heading = QStringLiteral("购货单位\t纳税人识别号\t张数\t不含税金额\t税额\t价税合计\n");
        // The argument 普票 matches the 普通发票 stored for 00000002 below, which leaves only 西山工厂.
        QTest::newRow("普票") << QStringLiteral("普票")
                            << heading + QStringLiteral("西山工厂\t\t1\t200.29\t26.04\t226.33\n"
                                                        "合计\t\t1\t200.29\t26.04\t226.33\n");
        // 00000003, now with a blank 票种, joins 00000001 and 00000004 under 东方商贸: 151.01 + 10.00 +
        // 5.00 = 166.01.
        QTest::newRow("专用发票") << QStringLiteral("专用发票")
                              << heading + QStringLiteral("东方商贸\t\t3\t166.01\t17.69\t183.70\n"
                                                          "合计\t\t3\t166.01\t17.69\t183.70\n");
    }
    void narrowedToOneKind() {
        QFETCH(QString, kind);
        QFETCH(QString, printed);
        QTemporaryDir home;
        {
            // The handle lives only inside this block, so it is dropped before the command opens
            // the same file.
            auto db = Database::open(ConnectionDescription::sqliteFile(home.filePath(QStringLiteral("DataBase.mdb"))));
            QVERIFY(db.ok());
            statsfixture::fill(*db.value());
            QSqlQuery q((*db)->connection());
            QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 票种 = '普通发票' WHERE 发票号 = '00000002'")));
            QVERIFY(q.exec(QStringLiteral("UPDATE 主信息 SET 票种 = '' WHERE 发票号 = '00000003'")));
        }
        QString got;
        QCOMPARE(run({"stats", "--by", "buyer", "--kind", kind}, &got, home.path()), 0);
        QCOMPARE(got, printed);
    }

    // The VAT-return summary as the window shows it.
    void printsTheVatReturn() {
        QString printed;
        // Seller 乙 has only 00000003. Its blank 票种 shows as 专用发票, its line with no 税率类型 shows as
        // 税率, the absence of red invoices leaves every 红字 column at zero, and each 合计 column
        // equals 正常 plus 红字.
        QCOMPARE(run({"stats", "--by", "vat", "--seller", "乙销售公司"}, &printed), 0);
        QCOMPARE(printed,
                 QStringLiteral("纳税人识别号\t销货单位\t票种\t税率类型\t税率\t正常张数\t正常金额\t正常税额\t正常价税合计\t"
                                "红字张数\t红字金额\t红字税额\t红字价税合计\t合计张数\t合计金额\t合计税额\t合计价税合计\n"
                                "\t乙销售公司\t专用发票\t税率\t9%\t1\t10.00\t0.90\t10.90\t0\t0.00\t0.00\t0.00\t1\t10.00\t0.90\t10.90\n"
                                "合计\t\t\t\t\t1\t10.00\t0.90\t10.90\t0\t0.00\t0.00\t0.00\t1\t10.00\t0.90\t10.90\n"));
    }
};

// The command needs no GUI, so the test runs under a core application.
QTEST_GUILESS_MAIN(TestStatsCommand)
#include "test_statscommand.moc"
