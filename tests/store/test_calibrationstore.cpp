/*
 * Checks the printer calibration table in three ways. A first-release file must be brought to the
 * current schema with a table identical to a new file's. An upgrade that cannot run must leave the
 * file byte for byte unchanged. CalibrationStore must save, replace and find one row per exact
 * printer name. Old files are built by runOn through a separate QSQLITE connection, so
 * Database::open meets them as it would a file on disk. newPath gives each case its own file in
 * one temporary folder.
 */
#include "store/calibrationstore.h"
#include "store/database.h"
#include "store/schema.h"

#include "../support/filebytes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The statements the first release set a new file up with (user_version 1), kept here so that a
// file of that release can be made exactly as it was.
const QStringList kVersionOneSchema = {
    "CREATE TABLE 主信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 发票号 TEXT, 校验码 TEXT, 开票日期 TEXT, "
    "地区代码 TEXT, 不含税总额 REAL, 总税额 REAL, 总金额 REAL, 销货ID TEXT, 购货ID TEXT, 版本号 TEXT, "
    "X_收款人 TEXT, X_复核 TEXT, X_开票人 TEXT, X_备注1 TEXT, X_备注2 TEXT, X_备注3 TEXT, X_备注4 TEXT)",
    "CREATE INDEX 主信息_发票号 ON 主信息(发票号)",
    "CREATE INDEX 主信息_开票日期 ON 主信息(开票日期)",
    "CREATE INDEX 主信息_购货ID ON 主信息(购货ID)",
    "CREATE INDEX 主信息_销货ID ON 主信息(销货ID)",
    "CREATE TABLE 密码区 (发票号 TEXT, 密码区1 TEXT, 密码区2 TEXT, 密码区3 TEXT, 密码区4 TEXT)",
    "CREATE INDEX 密码区_发票号 ON 密码区(发票号)",
    "CREATE TABLE 开出商品明细 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 发票号 TEXT, 商品名称 TEXT, 规格型号 "
    "TEXT, "
    "单位 TEXT, 数量 TEXT, 单价 REAL, 含税单价 REAL, 金额 REAL, 税率 REAL, 税额 REAL, 含税总额 REAL)",
    "CREATE INDEX 开出商品明细_发票号 ON 开出商品明细(发票号)",
    "CREATE TABLE 购货单位 (ID INTEGER PRIMARY KEY AUTOINCREMENT, G_名称 TEXT, G_识别号 TEXT, G_地址电话 "
    "TEXT, "
    "G_开户行 TEXT)",
    "CREATE INDEX 购货单位_名称 ON 购货单位(G_名称)",
    "CREATE TABLE 销货单位 (ID INTEGER PRIMARY KEY AUTOINCREMENT, X_名称 TEXT, X_识别号 TEXT, X_地址电话 "
    "TEXT, "
    "X_开户行 TEXT, X_收款人 TEXT, X_复核 TEXT, X_开票人 TEXT)",
    "CREATE INDEX 销货单位_名称 ON 销货单位(X_名称)",
    "CREATE TABLE 商品信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 TEXT, 规格型号 TEXT, 单位 TEXT, "
    "含税单价 REAL, 不含税单价 REAL, 税率 REAL)",
    "CREATE TABLE 用户表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 用户名 TEXT, 密码 TEXT)",
    "CREATE INDEX 用户表_用户名 ON 用户表(用户名 COLLATE NOCASE)",
    "CREATE TABLE 打印选项 (打印选项 TEXT)",
    "CREATE TABLE 模板路径 (模板名称 TEXT, 是否选择 TEXT)",
    "INSERT INTO 打印选项(打印选项) VALUES('1,1,1,1,1,1,1,1,1,0,1,0')",
    "INSERT INTO 模板路径(模板名称,是否选择) VALUES('默认模板','1')",
    "INSERT INTO 主信息(发票号, 开票日期, 总金额) VALUES('00001234', '2026-03-09', 1170)",
    "PRAGMA application_id = 1213025358", // "HMLN"
    "PRAGMA user_version = 1",
};

// Runs `statements` on the file `path` outside the program's own connection.
void runOn(const QString& path, const QStringList& statements) {
    {
        // The connection lives inside its own block so the handle is gone before removeDatabase.
        // Qt warns when a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// Returns an invalid QVariant when the statement fails or yields no row, so a missing table reads
// as an empty string.
QVariant valueOf(const Database& db, const QString& statement) {
    QSqlQuery q(db.connection());
    if (!q.exec(statement) || !q.next())
        return {};
    return q.value(0);
}

// Gives the CREATE statement SQLite keeps for 打印机校准. Comparing this text shows the migrated table
// matches a new file's column for column.
QString tableSql(const Database& db) {
    return valueOf(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '打印机校准'")).toString();
}

} // namespace

class TestCalibrationStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;
    // The counter gives f1.mdb, f2.mdb and so on, so no two cases share a file.
    QString newPath() { return m_dir.filePath(QStringLiteral("f%1.mdb").arg(++m_files)); }

private slots:

    // A file of the first release opens, gains the table exactly as a new file has it, keeps its
    // rows, and opens again as the current version.
    void versionOneFileIsMigrated() {
        const QString path = newPath();
        runOn(path, kVersionOneSchema);
        QString freshSql;
        {
            // A brand-new file is opened in its own block and closed again. Its table text serves
            // as the reference.
            auto fresh = Database::open(ConnectionDescription::sqliteFile(newPath()));
            QVERIFY2(fresh.ok(), qPrintable(fresh.error()));
            freshSql = tableSql(**fresh);
        }
        // The first opening upgrades the file and saves a row. The second checks that an already
        // upgraded file opens at the same version and still holds the row.
        for (int opening = 0; opening < 2; ++opening) {
            auto db = Database::open(ConnectionDescription::sqliteFile(path));
            QVERIFY2(db.ok(), qPrintable(db.error()));
            QCOMPARE(valueOf(**db, QStringLiteral("PRAGMA user_version")).toInt(), schema::kVersion);
            QCOMPARE(tableSql(**db), freshSql);
            // 总金额 was declared REAL, so 1170 reads back as "1170.0" in the concatenation.
            QCOMPARE(valueOf(**db, QStringLiteral("SELECT 发票号 || '|' || 总金额 FROM 主信息")).toString(),
                     QStringLiteral("00001234|1170.0"));
            QCOMPARE(valueOf(**db, QStringLiteral("SELECT 打印选项 FROM 打印选项")).toString(),
                     QStringLiteral("1,1,1,1,1,1,1,1,1,0,1,0"));
            CalibrationStore store(**db);
            if (opening == 0)
                QVERIFY(store.save({QStringLiteral("EPSON LQ-630K"), -0.5, 1, 100, 99.5}).ok());
            QCOMPARE(store.all().value(),
                     (QVector<PrinterCalibration>{{"EPSON LQ-630K", -0.5, 1, 100, 99.5}}));
        }
    }

    // A step that cannot run leaves the file byte for byte as it was, still at version 1.
    void failedMigrationLeavesTheFileAlone() {
        const QString path = newPath();
        // A 打印机校准 table with a foreign column already exists, so the upgrade step that creates the
        // table cannot run.
        runOn(path, kVersionOneSchema + QStringList{"CREATE TABLE 打印机校准 (x)"});
        const QByteArray before = filebytes::read(path);
        auto db = Database::open(ConnectionDescription::sqliteFile(path));
        QVERIFY(!db.ok());
        QVERIFY2(db.error().startsWith(QStringLiteral("无法升级数据库")), qPrintable(db.error()));
        // The file is compared byte for byte, so even a partly applied step or a changed header
        // would show.
        QCOMPARE(filebytes::read(path), before);
    }

    // Rows are stored exactly as given, one per printer name; saving again replaces the values.
    void storesOneRowPerPrinter() {
        auto db = Database::open(ConnectionDescription::sqliteFile(newPath()));
        QVERIFY(db.ok());
        CalibrationStore store(**db);
        // Both a single and a double quote in the name check that the value reaches the table
        // exactly as given.
        const PrinterCalibration quoted{QStringLiteral("财务室'打印机\"2"), 1.5, -2.0, 102, 98.7};
        const PrinterCalibration upper{QStringLiteral("EPSON"), -30, 30, 90, 110};
        const PrinterCalibration lower{QStringLiteral("epson"), 0.1, -0.1, 100.1, 99.9};
        for (const auto& c : {quoted, upper, lower})
            QVERIFY(store.save(c).ok());
        QCOMPARE(store.find(quoted.printer).value(), std::optional<PrinterCalibration>(quoted));
        // Printer names differing in letter case are different printers.
        QCOMPARE(store.find(QStringLiteral("epson")).value(), std::optional<PrinterCalibration>(lower));
        QCOMPARE(store.find(QStringLiteral("Epson")).value(), std::optional<PrinterCalibration>());

        PrinterCalibration moved = upper;
        moved.offsetXMm = 2.5;
        moved.scaleYPercent = 100;
        QVERIFY(store.save(moved).ok());
        // The replaced EPSON row appears once with its new values. The expected order is EPSON,
        // then epson, then the Chinese name.
        QCOMPARE(store.all().value(), (QVector<PrinterCalibration>{moved, lower, quoted}));
        QSqlQuery q((*db)->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM 打印机校准 WHERE 打印机 = 'EPSON'")));
        QVERIFY(q.next());
        // Each row has five columns: the printer name and the four values.
        QCOMPARE(q.record().count(), 5);
        QCOMPARE(q.value(QStringLiteral("左右偏移")).toDouble(), 2.5);
        // 上下偏移 keeps upper's 30, since only the left-right offset and vertical scale were changed
        // before saving again.
        QCOMPARE(q.value(QStringLiteral("上下偏移")).toDouble(), 30.0);
        QCOMPARE(q.value(QStringLiteral("横向缩放")).toDouble(), 90.0);
        QCOMPARE(q.value(QStringLiteral("纵向缩放")).toDouble(), 100.0);
    }

    // A row written with only a name (by hand, by another tool) means an uncalibrated printer.
    void rowWithOnlyANameIsUncalibrated() {
        auto db = Database::open(ConnectionDescription::sqliteFile(newPath()));
        QVERIFY(db.ok());
        QSqlQuery q((*db)->connection());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO 打印机校准(打印机) VALUES('手写')")));
        // With the four values missing, find reports offsets of 0 and scales of 100.
        QCOMPARE(CalibrationStore(**db).find(QStringLiteral("手写")).value(),
                 std::optional<PrinterCalibration>({QStringLiteral("手写"), 0, 0, 100, 100}));
    }
};

QTEST_GUILESS_MAIN(TestCalibrationStore)
#include "test_calibrationstore.moc"
