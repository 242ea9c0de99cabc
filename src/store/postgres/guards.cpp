#include "store/postgres/guards.h"

#include "store/sqlquery.h"
#include "store/transaction.h"

namespace postgresql {
namespace {

struct BelongsToInvoice {
    QString table;
    QString rule;
};
const BelongsToInvoice kBelonging[] = {
    {QStringLiteral("开出商品明细"), QStringLiteral("开出商品明细_属于主信息")},
    {QStringLiteral("密码区"), QStringLiteral("密码区_属于主信息")},
};
const QString kUniqueUserName = QStringLiteral("用户表_用户名_唯一");

// How many of the three rules the database has: one statement, asked at every open.
Result<int> rulesPresent(QSqlDatabase db) {
    Result<QVariant> n = sql::singleValue(db, guardsPresent(), guardsPresentValues());
    if (!n)
        return n.status();
    return n->toInt();
}

Status addBelonging(QSqlDatabase db, const BelongsToInvoice& b) {
    Result<QVariant> there = sql::singleValue(
        db, QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname = ?"), {b.rule});
    if (!there)
        return there.status();
    if (there->toInt() > 0)
        return Status::success();
    // The rule refers to the invoices by a unique 发票号; without the unique index (taken away by
    // hand) it waits for the next open.
    Result<QVariant> unique = sql::singleValue(
        db, QStringLiteral("SELECT count(*) FROM pg_index WHERE indexrelid = to_regclass('主信息_发票号') "
                           "AND indisunique"));
    if (!unique)
        return unique.status();
    if (unique->toInt() == 0)
        return Status::success();
    // NOT VALID: rows already there are not looked at, so lines an older release left without their
    // invoice do not stop the upgrade; every row written from now on is held to the rule.
    sql::Query q(db);
    return sql::exec(q, QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (发票号) REFERENCES "
                                       "主信息(发票号) ON DELETE CASCADE NOT VALID")
                            .arg(b.table, b.rule));
}

Status addUniqueUserName(QSqlDatabase db) {
    Result<QVariant> repeated = sql::singleValue(
        db, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM 用户表 GROUP BY lower(用户名) "
                           "HAVING count(*) > 1) AS r"));
    if (!repeated)
        return repeated.status();
    if (repeated->toInt() > 0)
        return Status::success(); // looked for again at the next open
    sql::Query q(db);
    return sql::exec(q, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON 用户表 (lower(用户名))")
                            .arg(kUniqueUserName));
}

} // namespace

QString guardsPresent() {
    return QStringLiteral("SELECT (SELECT count(*) FROM pg_constraint WHERE conname IN (?, ?)) + "
                          "(SELECT count(*) FROM pg_class WHERE relname = ? AND relkind = 'i' AND "
                          "relnamespace = current_schema()::regnamespace)");
}

QVariantList guardsPresentValues() {
    return {kBelonging[0].rule, kBelonging[1].rule, kUniqueUserName};
}

Status ensureGuards(QSqlDatabase db) {
    Result<int> present = rulesPresent(db);
    if (!present)
        return present.status();
    return ensureGuards(db, *present);
}

Status ensureGuards(QSqlDatabase db, int present) {
    if (present == kGuards)
        return Status::success();
    Transaction tx(db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    // Two workstations starting at once: the second waits here, then finds the work done.
    sql::Query lock(db);
    if (Status s = sql::exec(lock, QStringLiteral("LOCK TABLE hemlun_schema IN EXCLUSIVE MODE")); !s)
        return s;
    for (const BelongsToInvoice& b : kBelonging) {
        if (Status s = addBelonging(db, b); !s)
            return s;
    }
    if (Status s = addUniqueUserName(db); !s)
        return s;
    return tx.commit();
}

} // namespace postgresql
