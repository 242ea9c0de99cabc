#pragma once

#include "store/database.h"
#include "store/tables.h"

#include <QSqlQuery>
#include <QTest>

// Makes `db` like a file of an older release that may store one 发票号 on several invoices: its
// index on 主信息(发票号) is a plain one, and on a server the lines and cipher rows are not yet tied
// to their invoice by that number.
inline void allowRepeatedNumbers(const Database& db) {
    QSqlQuery q(db.connection());
    if (db.description().backend == ConnectionDescription::Backend::Postgresql) {
        QVERIFY(q.exec(
            QStringLiteral("ALTER TABLE 开出商品明细 DROP CONSTRAINT IF EXISTS 开出商品明细_属于主信息")));
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE 密码区 DROP CONSTRAINT IF EXISTS 密码区_属于主信息")));
    }
    QVERIFY(q.exec(QStringLiteral("DROP INDEX 主信息_发票号")));
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX 主信息_发票号 ON 主信息(发票号)")));
}

// Stores the header and cipher row of the invoice `number` once more, as an older release could.
inline void storeAgain(const Database& db, const QString& number) {
    allowRepeatedNumbers(db);
    for (const tables::Table* table : {&tables::invoiceHeaders(), &tables::cipherAreas()}) {
        const QString columns = table->list(false);
        QSqlQuery q(db.connection());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %1 WHERE 发票号 = ? LIMIT 1")
                              .arg(table->name, columns)));
        q.addBindValue(number);
        QVERIFY(q.exec());
    }
}
