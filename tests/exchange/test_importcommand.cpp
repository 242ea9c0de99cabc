// `hemlun import`: exit status, counts on stdout, and nothing written when refused.

#include "app/datafolder.h"
#include "app/importcommand.h"
#include "store/database.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Appends the name to the exchange folder under the build's HEMLUN_TEST_DATA directory, so
// fixture("goods.xls") gives "<test data>/exchange/goods.xls".
QString fixture(const QString& name) {
    return QStringLiteral(HEMLUN_TEST_DATA "/exchange/") + name;
}

// Opens a connection of its own to the folder's database file after importcommand::run has
// returned, and reads the single row that count(*) yields, so the test sees what that run left in
// the table.
int countOf(const QString& folder, const QString& table) {
    const auto db =
        Database::open(ConnectionDescription::sqliteFile(QDir(folder).filePath(datafolder::kDatabaseFile)));
    QSqlQuery q((*db)->connection());
    q.exec(QStringLiteral("SELECT count(*) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

} // namespace

class TestImportCommand : public QObject {
    Q_OBJECT
private slots:
    void exitStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("goods");
        // Status 0 goes with the two goods rows from goods.xls. Status 2 covers a refused row and
        // an unreadable workbook. Status 1 covers an unknown kind, a missing file argument and a
        // non-workbook name. Every failing row expects 0 goods, so a refused file adds none of its
        // rows.
        QTest::newRow("written") << QStringList{"import", "goods", fixture("goods.xls")} << 0 << 2;
        QTest::newRow("row refused") << QStringList{"import", "goods", fixture("goods-bad-row.xlsx")} << 2
                                     << 0;
        QTest::newRow("unreadable") << QStringList{"import", "goods", fixture("random.xls")} << 2 << 0;
        QTest::newRow("unknown kind") << QStringList{"import", "parts", fixture("goods.xls")} << 1 << 0;
        QTest::newRow("no file") << QStringList{"import", "goods"} << 1 << 0;
        // A bare "goods.csv" that is not under the fixture folder is still expected to give status
        // 1, the same as the other argument errors.
        QTest::newRow("not a workbook") << QStringList{"import", "goods", "goods.csv"} << 1 << 0;
    }
    void exitStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(int, goods);
        QTemporaryDir home;
        // The database is created in the temporary folder before run is called, because
        // folderWithoutDatabaseIsNotSetUp shows that run gives status 2 for a folder without one.
        QVERIFY(Database::open(
                    ConnectionDescription::sqliteFile(QDir(home.path()).filePath(datafolder::kDatabaseFile)))
                    .ok());
        sheet::ReaderOptions reader;
        reader.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
        QCOMPARE(importcommand::run(arguments, home.path(), reader), status);
        QCOMPARE(countOf(home.path(), QStringLiteral("商品信息")), goods);
    }

    // A line naming a stored invoice would print under a header that does not add up to it.
    void lineOntoStoredInvoiceWritesNothing() {
        QTemporaryDir home;
        QVERIFY(Database::open(
                    ConnectionDescription::sqliteFile(QDir(home.path()).filePath(datafolder::kDatabaseFile)))
                    .ok());
        sheet::ReaderOptions reader;
        reader.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
        // The first import stores invoices.xls, which leaves 2 main rows and 1 line. The second
        // file's line names one of those stored invoices, so run gives status 2, and the unchanged
        // counts of 2 and 1 show that nothing from it was added.
        QCOMPARE(importcommand::run({"import", "invoices", fixture("invoices.xls")}, home.path(), reader), 0);
        QCOMPARE(importcommand::run({"import", "invoices", fixture("invoices-orphan-line.xls")}, home.path(),
                                    reader),
                 2);
        QCOMPARE(countOf(home.path(), QStringLiteral("主信息")), 2);
        QCOMPARE(countOf(home.path(), QStringLiteral("开出商品明细")), 1);
    }

    void folderWithoutDatabaseIsNotSetUp() {
        QTemporaryDir home;
        // Here run is called without reader options. It must give status 2 and must not create the
        // database file in the empty folder.
        QCOMPARE(importcommand::run({"import", "goods", fixture("goods.xls")}, home.path()), 2);
        QVERIFY(!QFileInfo::exists(QDir(home.path()).filePath(datafolder::kDatabaseFile)));
    }
};

QTEST_GUILESS_MAIN(TestImportCommand)
#include "test_importcommand.moc"
