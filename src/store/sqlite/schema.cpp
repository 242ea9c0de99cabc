#include "store/sqlite/schema.h"

#include "base/datetext.h"
#include "store/schema.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

#include <QStringList>
#include <sqlite3.h>

namespace schema {
namespace {

// Version 2. Unset values mean "not moved, not stretched", so a row written by hand with only a
// name prints exactly as an uncalibrated printer.
const QString kCreateCalibration = QStringLiteral(
    "CREATE TABLE 打印机校准 (打印机 TEXT PRIMARY KEY NOT NULL, 左右偏移 REAL NOT NULL DEFAULT 0, "
    "上下偏移 REAL NOT NULL DEFAULT 0, 横向缩放 REAL NOT NULL DEFAULT 100, 纵向缩放 REAL NOT NULL DEFAULT "
    "100)");

const QStringList& createStatements() {
    static const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE 主信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 发票号 TEXT, 校验码 TEXT, "
            "开票日期 TEXT, 地区代码 TEXT, 不含税总额 REAL, 总税额 REAL, 总金额 REAL, 销货ID TEXT, "
            "购货ID TEXT, 版本号 TEXT, X_收款人 TEXT, X_复核 TEXT, X_开票人 TEXT, X_备注1 TEXT, "
            "X_备注2 TEXT, X_备注3 TEXT, X_备注4 TEXT)"),
        QStringLiteral("CREATE UNIQUE INDEX 主信息_发票号 ON 主信息(发票号)"),
        QStringLiteral("CREATE INDEX 主信息_开票日期 ON 主信息(开票日期)"),
        QStringLiteral("CREATE INDEX 主信息_购货ID ON 主信息(购货ID)"),
        QStringLiteral("CREATE INDEX 主信息_销货ID ON 主信息(销货ID)"),
        QStringLiteral(
            "CREATE TABLE 密码区 (发票号 TEXT, 密码区1 TEXT, 密码区2 TEXT, 密码区3 TEXT, 密码区4 TEXT)"),
        QStringLiteral("CREATE INDEX 密码区_发票号 ON 密码区(发票号)"),
        QStringLiteral(
            "CREATE TABLE 开出商品明细 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 发票号 TEXT, 商品名称 TEXT, "
            "规格型号 TEXT, 单位 TEXT, 数量 TEXT, 单价 REAL, 含税单价 REAL, 金额 REAL, 税率 REAL, "
            "税额 REAL, 含税总额 REAL)"),
        QStringLiteral("CREATE INDEX 开出商品明细_发票号 ON 开出商品明细(发票号)"),
        QStringLiteral(
            "CREATE TABLE 购货单位 (ID INTEGER PRIMARY KEY AUTOINCREMENT, G_名称 TEXT, G_识别号 TEXT, "
            "G_地址电话 TEXT, G_开户行 TEXT)"),
        QStringLiteral("CREATE INDEX 购货单位_名称 ON 购货单位(G_名称)"),
        QStringLiteral(
            "CREATE TABLE 销货单位 (ID INTEGER PRIMARY KEY AUTOINCREMENT, X_名称 TEXT, X_识别号 TEXT, "
            "X_地址电话 TEXT, X_开户行 TEXT, X_收款人 TEXT, X_复核 TEXT, X_开票人 TEXT)"),
        QStringLiteral("CREATE INDEX 销货单位_名称 ON 销货单位(X_名称)"),
        QStringLiteral(
            "CREATE TABLE 商品信息 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 TEXT, 规格型号 TEXT, "
            "单位 TEXT, 含税单价 REAL, 不含税单价 REAL, 税率 REAL)"),
        QStringLiteral("CREATE TABLE 用户表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 用户名 TEXT, 密码 TEXT)"),
        QStringLiteral("CREATE INDEX 用户表_用户名 ON 用户表(用户名 COLLATE NOCASE)"),
        QStringLiteral("CREATE TABLE 打印选项 (打印选项 TEXT)"),
        QStringLiteral("CREATE TABLE 模板路径 (模板名称 TEXT, 是否选择 TEXT)"),
        kCreateCalibration,
    };
    return statements;
}

// The version that added each table created after the first.
int versionAdding(const QString& table) {
    return table == QStringLiteral("打印机校准") ? 2 : 1;
}

struct TableShape {
    QString table;
    QStringList columns;
};

// Every table with its columns as the statements above make them, read once from a database they
// set up in memory, so that the tables are described in one place.
const QVector<TableShape>& shapes() {
    static const QVector<TableShape> all = [] {
        QVector<TableShape> found;
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            qFatal("cannot open an in-memory database");
        for (const QString& statement : createStatements())
            sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
            -1, &tables, nullptr);
        while (sqlite3_step(tables) == SQLITE_ROW)
            found.append(
                {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0))), {}});
        sqlite3_finalize(tables);
        for (TableShape& shape : found) {
            const QByteArray pragma = "PRAGMA table_info(\"" + shape.table.toUtf8() + "\")";
            sqlite3_stmt* columns = nullptr;
            sqlite3_prepare_v2(db, pragma.constData(), -1, &columns, nullptr);
            while (sqlite3_step(columns) == SQLITE_ROW)
                shape.columns << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)));
            sqlite3_finalize(columns);
        }
        sqlite3_close(db);
        return found;
    }();
    return all;
}

Status run(QSqlDatabase db, const QString& statement, const QVariantList& values = {}) {
    sql::Query query(db);
    return sql::exec(query, statement, values);
}

// Version 3. Older files hold dates as they were typed or imported (2026/3/5, 2026年3月5日); the
// date range compares stored text, so each readable date becomes yyyy-MM-dd once, here. A date the
// program cannot read stays exactly as it is.
Status normaliseInvoiceDates(QSqlDatabase db) {
    sql::Query read(db);
    if (Status s = sql::exec(read, QStringLiteral("SELECT ID, 开票日期 FROM 主信息 WHERE 开票日期 NOT GLOB "
                                                  "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"));
        !s)
        return s;
    Result<QVector<QVariantList>> changed = sql::rows(read, [](const sql::Query& q) {
        const QString stored = sql::text(q.value(1));
        const QString normal = hemlun::storedInvoiceDate(stored);
        return normal == stored ? QVariantList() : QVariantList{normal, q.value(0)};
    });
    if (!changed)
        return changed.status();
    for (const QVariantList& row : *changed) {
        if (row.isEmpty())
            continue;
        if (Status s = run(db, QStringLiteral("UPDATE 主信息 SET 开票日期 = ? WHERE ID = ?"), row); !s)
            return s;
    }
    return Status::success();
}

// Version 4. A file that already stores a number twice keeps its plain index, so it still opens and
// works; the start names the repeated numbers for the operator to mend.
Status makeNumbersUnique(QSqlDatabase db) {
    sql::Query repeated(db);
    if (Status s = sql::exec(repeated, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 IS NOT NULL "
                                                      "GROUP BY 发票号 HAVING count(*) > 1 LIMIT 1"));
        !s)
        return s;
    Result<bool> any = sql::hasRow(repeated);
    if (!any)
        return any.status();
    if (*any)
        return Status::success();
    if (Status s = run(db, QStringLiteral("DROP INDEX IF EXISTS 主信息_发票号")); !s)
        return s;
    return run(db, QStringLiteral("CREATE UNIQUE INDEX 主信息_发票号 ON 主信息(发票号)"));
}

} // namespace

bool isKnownVersion(int version) {
    return version >= 1 && version <= kVersion;
}

Result<QString> missingPart(int version, const ColumnReader& columnsOf) {
    for (const TableShape& shape : shapes()) {
        if (versionAdding(shape.table) > version)
            continue;
        Result<QStringList> columns = columnsOf(shape.table);
        if (!columns)
            return columns.status();
        if (columns->isEmpty())
            return QStringLiteral("数据表“%1”").arg(shape.table);
        for (const QString& column : shape.columns) {
            if (!columns->contains(column, Qt::CaseInsensitive))
                return QStringLiteral("数据表“%1”的列“%2”").arg(shape.table, column);
        }
    }
    return QString();
}

} // namespace schema

namespace sqlite {

using schema::createStatements;
using schema::kDefaultPrintOptions;
using schema::kDefaultTemplateFolder;
using schema::kVersion;
using schema::run;

Status createSchema(QSqlDatabase db) {
    Transaction tx(db);
    if (!tx.started())
        return Status::failure(tx.error());
    for (const QString& statement : createStatements()) {
        if (Status s = run(db, statement); !s)
            return s;
    }
    if (Status s =
            run(db, QStringLiteral("INSERT INTO 打印选项(打印选项) VALUES(?)"), {kDefaultPrintOptions});
        !s)
        return s;
    if (Status s = run(db, QStringLiteral("INSERT INTO 模板路径(模板名称,是否选择) VALUES(?,'1')"),
                       {kDefaultTemplateFolder});
        !s)
        return s;
    // PRAGMA takes no bound parameters; both values are our own constants.
    if (Status s = run(db, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)); !s)
        return s;
    if (Status s = run(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersion)); !s)
        return s;
    return tx.commit();
}

Status migrateSchema(QSqlDatabase db, int fromVersion) {
    if (fromVersion == kVersion)
        return Status::success();
    // Each version's step is guarded by `fromVersion < N`; all run in one transaction with the
    // version bump, so a failed step leaves the file as it was.
    Transaction tx(db);
    if (!tx.started())
        return Status::failure(tx.error());
    if (fromVersion < 2) {
        if (Status s = schema::run(db, schema::kCreateCalibration); !s)
            return s;
    }
    if (fromVersion < 3) {
        if (Status s = schema::normaliseInvoiceDates(db); !s)
            return s;
    }
    if (fromVersion < 4) {
        if (Status s = schema::makeNumbersUnique(db); !s)
            return s;
    }
    if (Status s = run(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersion)); !s)
        return s;
    return tx.commit();
}

} // namespace sqlite
