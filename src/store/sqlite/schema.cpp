#include "store/sqlite/schema.h"

#include "base/datetext.h"
#include "store/invoicekinds.h"
#include "store/schema.h"
#include "store/sqlite/sqlitedialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QStringList>

namespace sqlite {
namespace {

using schema::kDefaultPrintOptions;
using schema::kDefaultTemplateFolder;
using schema::kVersion;

QString indexStatement(const tables::Table& table, const tables::Index& index) {
    return createIndex(dialect(), table, index);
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
    if (Status s = sql::exec(read, QStringLiteral("SELECT ID, 开票日期 FROM 主信息 WHERE NOT (%1)")
                                       .arg(dialect().isIsoDate(QStringLiteral("开票日期"))));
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
    return run(db, indexStatement(tables::invoiceHeaders(), tables::invoiceHeaders().indexes.first()));
}

// Versions 5 and 8: one of the table's described indexes, added to a file that lacks it.
Status addIndex(QSqlDatabase db, const tables::Table& table, const QString& name) {
    for (const tables::Index& index : table.indexes) {
        // A file made like an older one may have it already.
        if (index.name == name)
            return run(db, indexStatement(table, index)
                               .replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")));
    }
    return Status::failure(QStringLiteral("索引“%1”未定义").arg(name));
}

// A column the table's description gained in a later version, added to a file that lacks it: one
// made like a newer file may have it already. Its default, if any, fills the rows already stored.
Status addColumn(QSqlDatabase db, const tables::Table& table, const QString& name) {
    sql::Query columns(db);
    if (Status s = sql::exec(
            columns,
            QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE name = ? COLLATE NOCASE").arg(table.name),
            {name});
        !s)
        return s;
    Result<bool> present = sql::hasRow(columns);
    if (!present)
        return present.status();
    if (*present)
        return Status::success();
    for (const tables::Column& column : table.columns) {
        if (column.name == name)
            return run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN ").arg(table.name) +
                               columnDefinition(dialect(), column));
    }
    return Status::failure(QStringLiteral("数据表“%1”没有列“%2”").arg(table.name, name));
}

// The table with its indexes; with `unlessThere`, a table of that name already there is kept (a file
// a newer program wrote and an older one stamped back).
Status createTable(QSqlDatabase db, const tables::Table& table, bool unlessThere = false) {
    const QString create = unlessThere ? QStringLiteral("CREATE TABLE IF NOT EXISTS") : QStringLiteral("CREATE TABLE");
    QStringList columns;
    for (const tables::Column& column : table.columns)
        columns << columnDefinition(dialect(), column);
    if (Status s = run(db, QStringLiteral("%1 %2 (%3)").arg(create, table.name, columns.join(QStringLiteral(", "))));
        !s)
        return s;
    for (const tables::Index& index : table.indexes) {
        QString statement = indexStatement(table, index);
        if (unlessThere)
            statement.replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS "));
        if (Status s = run(db, statement); !s)
            return s;
    }
    return Status::success();
}

// Version 13: each invoice's 票种 (older ones 专用发票), each line's 税率类型 given as its 税率 implies
// (a rate above zero is a 税率, zero a 零税率; text that reads as no number counts as zero), and the
// links of red-letter invoices.
Status addInvoiceKinds(QSqlDatabase db) {
    if (Status s = addColumn(db, tables::invoiceHeaders(), QStringLiteral("票种")); !s)
        return s;
    if (Status s = addColumn(db, tables::invoiceLines(), QStringLiteral("税率类型")); !s)
        return s;
    if (Status s = run(db, QStringLiteral("UPDATE 开出商品明细 SET 税率类型 = CASE WHEN CAST(税率 AS REAL) > 0 "
                                          "THEN ? ELSE ? END WHERE 税率类型 IS NULL OR 税率类型 = ''"),
                       {invoicekinds::rate(), invoicekinds::zeroRate()});
        !s)
        return s;
    return createTable(db, tables::redLetterLinks(), true);
}

} // namespace

Status createSchema(QSqlDatabase db) {
    Transaction tx(db);
    if (!tx.started())
        return Status::failure(tx.error());
    for (const tables::Table* table : tables::all()) {
        if (Status s = createTable(db, *table); !s)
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
    if (Status s = run(db, QStringLiteral("PRAGMA application_id = %1").arg(schema::kApplicationId)); !s)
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
        if (Status s = createTable(db, tables::calibrations()); !s)
            return s;
    }
    if (fromVersion < 3) {
        if (Status s = normaliseInvoiceDates(db); !s)
            return s;
    }
    if (fromVersion < 4) {
        if (Status s = makeNumbersUnique(db); !s)
            return s;
    }
    if (fromVersion < 5) {
        if (Status s = addIndex(db, tables::invoiceLines(), QStringLiteral("开出商品明细_税率金额")); !s)
            return s;
    }
    if (fromVersion < 6) {
        if (Status s = addColumn(db, tables::invoiceHeaders(), tables::kRowVersion); !s)
            return s;
    }
    if (fromVersion < 7 && fromVersion >= 5) {
        if (Status s = run(db, QStringLiteral("DROP INDEX IF EXISTS 开出商品明细_税率金额")); !s)
            return s;
        if (Status s = addIndex(db, tables::invoiceLines(), QStringLiteral("开出商品明细_税率金额")); !s)
            return s;
    }
    if (fromVersion < 8) {
        if (Status s = addIndex(db, tables::invoiceHeaders(), QStringLiteral("主信息_开票日期_其他写法")); !s)
            return s;
    }
    if (fromVersion < 10) {
        if (Status s = createTable(db, tables::stockRolls(), true); !s)
            return s;
        if (Status s = addIndex(db, tables::invoiceHeaders(), QStringLiteral("主信息_地区代码")); !s)
            return s;
    }
    if (fromVersion < 12) {
        if (Status s = createTable(db, tables::voidMarks(), true); !s)
            return s;
    }
    if (fromVersion < 13) {
        if (Status s = addInvoiceKinds(db); !s)
            return s;
    }
    if (fromVersion < 14) {
        if (Status s = createTable(db, tables::operationLog(), true); !s)
            return s;
    }
    if (Status s = run(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersion)); !s)
        return s;
    return tx.commit();
}

} // namespace sqlite
