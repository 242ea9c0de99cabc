// `hemlun check`: one finding per line, the exit status, and --repair totals.
#include "app/batchcommands.h"
#include "checkfixture.h"

#include <QDir>
#include <QSqlQuery>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Exit status and captured output of one run. The status starts at -1, so a run that never
// assigned it cannot pass for 0.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs the command as `hemlun --home home ...` would, with stdout and stderr captured.
Outcome run(const QStringList& arguments, const QString& home) {
    // The argument list alone picks the command. With no match nothing can run, so the test stops
    // with qFatal instead of failing a comparison.
    const batchcommands::Command* command = batchcommands::find(arguments);
    if (!command)
        qFatal("no command for %s", qPrintable(arguments.join(' ')));
    // Capture works at the file-descriptor level. Output from C stdio or raw writes to descriptors
    // 1 and 2 lands in these files.
    QTemporaryFile out, err;
    if (!out.open() || !err.open())
        qFatal("no file to capture the output");
    // Flushing first keeps text the test has already buffered out of the capture. The second flush
    // after the run pushes the command's buffered output into the files before the descriptors are
    // put back.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the real stdout and stderr. They are restored with dup2 after the run and then
    // closed, so no descriptor is left open by each call.
    const int savedOut = dup(1), savedErr = dup(2);
    dup2(out.handle(), 1);
    dup2(err.handle(), 2);
    Outcome o;
    o.status = command->run(arguments, home);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    // Rewind both files and read back everything the command wrote, decoded as UTF-8.
    out.seek(0);
    err.seek(0);
    o.out = QString::fromUtf8(out.readAll());
    o.err = QString::fromUtf8(err.readAll());
    return o;
}

// The path inside the home directory where the tests put the database that the command is handed
// through home.
QString databaseIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("DataBase.mdb"));
}

} // namespace

class TestCheckCommand : public QObject {
    Q_OBJECT

private slots:
    // The usage text must carry the check syntax exactly once.
    void listedInHelp() {
        QCOMPARE(batchcommands::usage().count(QStringLiteral("hemlun [--home DIR] check [--repair totals|dates]")),
                 1);
    }

    // The temporary handle from open is released at the end of the statement, leaving an empty
    // database. With no findings the status is 0, stdout is empty and only the summary goes to
    // stderr.
    void noFinding() {
        QTemporaryDir home;
        Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value();
        const Outcome o = run({"check"}, home.path());
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QString());
        QCOMPARE(o.err, QStringLiteral("未发现问题。\n"));
    }

    // The fixture holds ten faults. They are 00000002's totals, 00000003's missing buyer and
    // missing seller (two findings), 00000004's date, 00000005's repeat, the orphan lines and the
    // orphan cipher row of 00000009, the two wrong tax numbers, and 墨水's price.
    void findingsOnePerLine() {
        QTemporaryDir home;
        checkfixture::fillOneOfEach(
            *Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value());
        const Outcome o = run({"check"}, home.path());
        // Status 5 is what the command returns once it has listed findings, here and for foreign
        // triggers.
        QCOMPARE(o.status, 5);
        const QStringList lines = o.out.split(QLatin1Char('\n'));
        // Each finding holds kind, key and message, so it has exactly two tabs.
        QCOMPARE(lines.size(), 11); // ten findings and the end of the last line
        QCOMPARE(lines.first(), QStringLiteral("合计与明细不符\t00000002\t不含税总额900.00，明细合计1000."
                                               "00；总金额1070.00，明细合计1170.00"));
        QCOMPARE(lines.last(), QString());
        for (const QString& line : lines.mid(0, 10))
            QCOMPARE(line.count(QLatin1Char('\t')), 2);
        QCOMPARE(o.err, QStringLiteral("发现10处问题。\n"));
    }

    // Only invoice 00000002 is faulty: one line of 1000 and 170 against headers of 900, 170 and
    // 1070. The repair prints each old value beside its recomputed one, writes 数据检查.log in home,
    // and a second check then exits 0.
    void repairTotals() {
        QTemporaryDir home;
        {
            // The inner scope releases this handle before the command opens the same file itself.
            auto db = Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value();
            checkfixture::buyer(*db, QStringLiteral("甲公司"), QString());
            checkfixture::seller(*db, QStringLiteral("丁公司"), QString());
            checkfixture::invoice(*db, QStringLiteral("00000002"), QStringLiteral("2026-03-05"), 900, 170,
                                  1070);
            checkfixture::line(*db, QStringLiteral("00000002"), 1000, 170);
        }
        Outcome o = run({"check", "--repair", "totals"}, home.path());
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral(
                            "已重算合计\t00000002\t不含税总额 900 → 1000.00；总税额 170 → 170.00；总金额 1070 → "
                            "1170.00\n"));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("数据检查.log"))));
        o = run({"check"}, home.path());
        QCOMPARE(o.status, 0);
    }

    // "2026/3/5" is readable but not yyyy-MM-dd. The check names it, the repair rewrites it, and a
    // later check exits 0.
    void repairDates() {
        QTemporaryDir home;
        {
            auto db = Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value();
            checkfixture::buyer(*db, QStringLiteral("甲公司"), QString());
            checkfixture::seller(*db, QStringLiteral("丁公司"), QString());
            checkfixture::invoice(*db, QStringLiteral("00000001"), QStringLiteral("2026/3/5"), 0, 0, 0);
        }
        QCOMPARE(run({"check"}, home.path()).out,
                 QStringLiteral("日期格式不规范\t00000001\t开票日期“2026/3/5”应写作2026-03-05\n"));
        Outcome o = run({"check", "--repair", "dates"}, home.path());
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral("已规范日期\t00000001\t开票日期 2026/3/5 → 2026-03-05\n"));
        QCOMPARE(run({"check"}, home.path()).status, 0);
    }

    // Only totals are repaired; what else is wrong is still listed, after what changed.
    void repairTotalsListsWhatRemains() {
        QTemporaryDir home;
        checkfixture::fillOneOfEach(
            *Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value());
        // Only totals are repaired, so nine findings remain and the status stays 5. The ten lines
        // are the repair line followed by those nine.
        const Outcome o = run({"check", "--repair", "totals"}, home.path());
        QCOMPARE(o.status, 5);
        const QStringList lines = o.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 10);
        QVERIFY(lines[0].startsWith(QStringLiteral("已重算合计\t00000002\t")));
        QVERIFY(lines[1].startsWith(QStringLiteral("明细无对应发票\t")));
    }

    // Triggers and views of another program are listed by the check, and refused by its repair,
    // which would set them off.
    void foreignTriggersAndViews() {
        // A foreign trigger and view are reported as findings with status 5. A repair refuses to
        // run at all (status 2) and names both objects.
        QTemporaryDir home;
        {
            auto db = Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value();
            QSqlQuery q(db->connection());
            // The trigger empties 购货单位 on any insert into 主信息, which is what a repair writing
            // headers could set off.
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER 清空买方 AFTER INSERT ON 主信息 BEGIN DELETE FROM 购货单位; END")));
            QVERIFY(q.exec(QStringLiteral("CREATE VIEW 发票 AS SELECT * FROM 主信息")));
        }
        Outcome o = run({"check"}, home.path());
        QCOMPARE(o.status, 5);
        const QString why = QStringLiteral("不是本软件建立的，可能在写入数据时删改数据；有它时程序拒绝打开数据库，请删除它");
        QCOMPARE(o.out, QStringLiteral("外来触发器或视图\t清空买方\t触发器“清空买方”") + why +
                            QStringLiteral("\n外来触发器或视图\t发票\t视图“发票”") + why + QStringLiteral("\n"));
        o = run({"check", "--repair", "totals"}, home.path());
        QCOMPARE(o.status, 2);
        QVERIFY2(o.err.contains(QStringLiteral("含有不属于本软件的触发器“清空买方”、视图“发票”")), qPrintable(o.err));
    }

    // A null array means no file is written. The other rows give a text file and an empty file.
    void databaseCannotBeOpened_data() {
        QTest::addColumn<QByteArray>("content"); // of DataBase.mdb; null: no file
        QTest::newRow("no database") << QByteArray();
        QTest::newRow("not a database") << QByteArray("这不是数据库，只是一段文字。");
        QTest::newRow("empty file") << QByteArray("");
    }
    // Both the plain check and a repair must exit 2 with nothing on stdout and a message on
    // stderr.
    void databaseCannotBeOpened() {
        QFETCH(QByteArray, content);
        QTemporaryDir home;
        if (!content.isNull()) {
            QFile f(databaseIn(home));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        for (const QStringList& arguments :
             {QStringList{"check"}, QStringList{"check", "--repair", "totals"}}) {
            const Outcome o = run(arguments, home.path());
            QCOMPARE(o.status, 2);
            QCOMPARE(o.out, QString());
            QVERIFY(!o.err.isEmpty());
        }
        // When no file existed, the command must not have created one.
        QCOMPARE(QFile::exists(databaseIn(home)), !content.isNull()); // never made
    }

    void wrongArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("repair what") << QStringList{"check", "--repair"};
        QTest::newRow("repair something else") << QStringList{"check", "--repair", "orphans"};
        QTest::newRow("extra word") << QStringList{"check", "all"};
        QTest::newRow("repair twice") << QStringList{"check", "--repair", "totals", "--repair", "totals"};
    }
    // A database full of faults is opened, yet nothing is listed. The bad arguments give status 1
    // and the usage text on stderr.
    void wrongArguments() {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        checkfixture::fillOneOfEach(
            *Database::open(ConnectionDescription::sqliteFile(databaseIn(home))).value());
        const Outcome o = run(arguments, home.path());
        QCOMPARE(o.status, 1);
        QCOMPARE(o.out, QString());
        QVERIFY(o.err.contains(QStringLiteral("check [--repair totals|dates]")));
    }
};

// Runs without a GUI application, since the command writes only to its streams.
QTEST_GUILESS_MAIN(TestCheckCommand)
#include "test_checkcommand.moc"
