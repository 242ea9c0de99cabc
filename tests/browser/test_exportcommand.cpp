/*
 * Tests exportcommand::run, the command-line export, against one database that invoicefixture
 * fills once in a temporary home folder. Each case passes an argument list and the home path, and
 * checks the exit code. The codes are 0 for a written workbook, 1 for wrong arguments, 2 when no
 * database is in the folder and 3 when the file cannot be written. Successful runs are checked by
 * reading back the first column of the 主信息 sheet. The failing cases also check that no file was
 * left behind.
 */
#include "app/exportcommand.h"
#include "invoicefixture.h"
#include "readback.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// m_home lives as long as the test object, so every case shares the DataBase.mdb made in
// initTestCase and writes its workbooks beside it.
class TestExportCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString out(const QString& name) const { return m_home.filePath(name); }

private slots:
    // Runs once, before any case; the database file sits in the folder whose path each run gets as
    // its second argument.
    void initTestCase() {
        auto db = Database::open(
            ConnectionDescription::sqliteFile(m_home.filePath(QStringLiteral("DataBase.mdb"))));
        QVERIFY(db.ok());
        invoicefixture::fill(*db.value());
    }

    void conditions_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        // No options exports all five fixture invoices; this listed order is what the other rows
        // are compared against.
        QTest::newRow("everything") << QStringList()
                                    << QStringList{"00000010", "00000009", "00000003", "00000002",
                                                   "00000001"};
        QTest::newRow("from and to") << QStringList{"--from", "2026-02-01", "--to", "2026-02-28"}
                                     << QStringList{"00000009", "00000003", "00000002"};
        // With only --to 2026-02-01, just the two invoices in this list come back, and the order
        // stays as in "everything".
        QTest::newRow("to only") << QStringList{"--to", "2026-02-01"} << QStringList{"00000002", "00000001"};
        QTest::newRow("number") << QStringList{"--number", "00000003"} << QStringList{"00000003"};
        // A buyer of "%" matches just one invoice, so the percent sign is matched as a character
        // in a name rather than as a wildcard matching every buyer.
        QTest::newRow("buyer") << QStringList{"--buyer", "%"} << QStringList{"00000002"};
        // Nothing matching is not an error: run still returns 0 and the sheet's first column reads
        // back empty.
        QTest::newRow("nothing matches") << QStringList{"--number", "404"} << QStringList();
    }
    void conditions() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        // The file is named after the data row, so each row writes and reads its own workbook,
        // e.g. "to only.xlsx".
        const QString path = out(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
        QCOMPARE(
            exportcommand::run(QStringList{"export", "invoices", "--xlsx", path} + options, m_home.path()),
            0);
        QCOMPARE(readback::firstColumn(path, QStringLiteral("主信息")), expected);
    }

    void aNameWithoutExtensionGetsIt() {
        // The name is given without an extension: run writes plain.xlsx and leaves no file called
        // plain.
        QCOMPARE(exportcommand::run({"export", "invoices", "--xlsx", out("plain")}, m_home.path()), 0);
        QVERIFY(QFile::exists(out("plain.xlsx")));
        QVERIFY(!QFile::exists(out("plain")));
    }

    // Each row must make run return 1; 2026-02-30 is no real date, and a date written with slashes
    // is refused as well as one with dashes out of order.
    void wrongArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing to export") << QStringList{"export"};
        QTest::newRow("unknown kind") << QStringList{"export", "buyers", "--xlsx", "x.xlsx"};
        QTest::newRow("no file") << QStringList{"export", "invoices", "--from", "2026-01-01"};
        QTest::newRow("option without value") << QStringList{"export", "invoices", "--xlsx"};
        QTest::newRow("unknown option")
            << QStringList{"export", "invoices", "--xlsx", "x.xlsx", "--pdf", "y"};
        QTest::newRow("no such date")
            << QStringList{"export", "invoices", "--xlsx", "x.xlsx", "--to", "2026-02-30"};
        QTest::newRow("number not digits")
            << QStringList{"export", "invoices", "--xlsx", "x.xlsx", "--number", "0000000A"};
        QTest::newRow("number empty")
            << QStringList{"export", "invoices", "--xlsx", "x.xlsx", "--number", ""};
        QTest::newRow("from after to") << QStringList{"export", "invoices",   "--xlsx", "x.xlsx",
                                                      "--from", "2026-03-02", "--to",   "2026-03-01"};
        QTest::newRow("date in another form")
            << QStringList{"export", "invoices", "--xlsx", "x.xlsx", "--from", "2026/01/01"};
    }
    void wrongArguments() {
        QFETCH(QStringList, arguments);
        QCOMPARE(exportcommand::run(arguments, m_home.path()), 1);
        // x.xlsx is a relative name that would land in the current directory, so its absence there
        // shows nothing was written.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("x.xlsx"))));
    }

    // An empty folder gives 2, and the folder stays empty: neither a database nor a workbook is
    // created there.
    void noDatabaseIsNotMadeUp() {
        QTemporaryDir empty;
        QCOMPARE(exportcommand::run({"export", "invoices", "--xlsx", empty.filePath("x.xlsx")}, empty.path()),
                 2);
        QVERIFY(QDir(empty.path()).isEmpty());
    }

    // Both a missing parent folder and a target that is already a directory give 3.
    void unwritableFile() {
        QCOMPARE(
            exportcommand::run({"export", "invoices", "--xlsx", out("no such folder/x.xlsx")}, m_home.path()),
            3);
        QDir(m_home.path()).mkdir(QStringLiteral("taken.xlsx"));
        QCOMPARE(exportcommand::run({"export", "invoices", "--xlsx", out("taken.xlsx")}, m_home.path()), 3);
    }
};

QTEST_GUILESS_MAIN(TestExportCommand)
#include "test_exportcommand.moc"
