#pragma once

// Databases with the faults the data check looks for, written straight into the tables as an older
// program, a hand edit or an import might have left them.

#include "../support/repeatednumbers.h"
#include "store/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cmath>

namespace checkfixture {

inline void exec(const Database& db, const QString& statement, const QVariantList& values = {}) {
    QSqlQuery q(db.connection());
    if (!q.prepare(statement))
        qFatal("prepare failed: %s", qPrintable(q.lastError().text()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        qFatal("exec failed: %s", qPrintable(q.lastError().text()));
}

// An invoice header with its cipher row; totals and keys as given (a null QVariant is stored Null).
inline void invoice(const Database& db, const QString& number, const QVariant& date, const QVariant& net,
                    const QVariant& tax, const QVariant& total, const QVariant& buyerId = QStringLiteral("1"),
                    const QVariant& sellerId = QStringLiteral("1")) {
    exec(db,
         QStringLiteral("INSERT INTO 主信息(发票号,开票日期,不含税总额,总税额,总金额,购货ID,销货ID,版本号) "
                        "VALUES(?,?,?,?,?,?,?,'84')"),
         {number, date, net, tax, total, buyerId, sellerId});
    exec(db,
         QStringLiteral(
             "INSERT INTO 密码区(发票号,密码区1,密码区2,密码区3,密码区4) VALUES(?,'a','b','c','d')"),
         {number});
}

// A line whose rate (to the per cent) and 含税总额 agree with its 金额 and 税额.
inline void line(const Database& db, const QString& number, const QVariant& amount, const QVariant& tax) {
    const double net = amount.toDouble();
    const double rate = net == 0 ? 0 : std::round(tax.toDouble() / net * 100) / 100;
    exec(db,
         QStringLiteral(
             "INSERT INTO 开出商品明细(发票号,商品名称,规格型号,单位,数量,单价,含税单价,金额,税率,税额,"
             "含税总额) VALUES(?,'钢笔','F-1','支','1',?,?,?,?,?,?)"),
         {number, amount, amount, amount, rate, tax, net + tax.toDouble()});
}

inline void buyer(const Database& db, const QString& name, const QString& taxId) {
    exec(db, QStringLiteral("INSERT INTO 购货单位(G_名称,G_识别号,G_地址电话,G_开户行) VALUES(?,?,' ',' ')"),
         {name, taxId});
}

inline void seller(const Database& db, const QString& name, const QString& taxId) {
    exec(db,
         QStringLiteral("INSERT INTO 销货单位(X_名称,X_识别号,X_地址电话,X_开户行,X_收款人,X_复核,X_开票人) "
                        "VALUES(?,?,' ',' ','张三','李四','王五')"),
         {name, taxId});
}

inline void goods(const Database& db, const QString& name, const QVariant& withTax, const QVariant& net,
                  const QVariant& rate) {
    exec(db,
         QStringLiteral(
             "INSERT INTO 商品信息(商品名称,规格型号,单位,含税单价,不含税单价,税率) VALUES(?,'','个',?,?,?)"),
         {name, withTax, net, rate});
}

// One of each fault, beside rows that are right:
//   00000001 right; 00000002 totals short of its lines; 00000003 no buyer (99) and no seller key;
//   00000004 the 30th of February; 00000005 twice; lines and a cipher row of 00000009, which is gone;
//   buyer 乙公司 and seller 戊公司 with wrong numbers; goods 墨水 with a wrong price.
inline void fillOneOfEach(const Database& db) {
    buyer(db, QStringLiteral("甲公司"), QStringLiteral("91350100M000100Y43"));
    buyer(db, QStringLiteral("乙公司"), QStringLiteral("91350100M000100Y44"));
    buyer(db, QStringLiteral("丙公司"), QStringLiteral(" "));
    seller(db, QStringLiteral("丁公司"), QStringLiteral("440301123456789"));
    seller(db, QStringLiteral("戊公司"), QStringLiteral("91350100MO00100Y43"));
    goods(db, QStringLiteral("钢笔"), 117, 100, 0.17);
    goods(db, QStringLiteral("墨水"), 10, 8.54, 0.17);

    invoice(db, QStringLiteral("00000001"), QStringLiteral("2026-03-05"), 1000, 170, 1170);
    line(db, QStringLiteral("00000001"), 600, 102);
    line(db, QStringLiteral("00000001"), 400, 68);
    invoice(db, QStringLiteral("00000002"), QStringLiteral("2026-03-05"), 900, 170, 1070);
    line(db, QStringLiteral("00000002"), 1000, 170);
    invoice(db, QStringLiteral("00000003"), QStringLiteral("2026-03-06"), 0, 0, 0, QStringLiteral("99"),
            QString());
    invoice(db, QStringLiteral("00000004"), QStringLiteral("2026-02-30"), 0, 0, 0);
    invoice(db, QStringLiteral("00000005"), QStringLiteral("2026-03-07"), 100, 13, 113);
    allowRepeatedNumbers(db);
    invoice(db, QStringLiteral("00000005"), QStringLiteral("2026-03-08"), 100, 13, 113);
    line(db, QStringLiteral("00000009"), 10, 1.3);
    line(db, QStringLiteral("00000009"), 20, 2.6);
    exec(
        db,
        QStringLiteral(
            "INSERT INTO 密码区(发票号,密码区1,密码区2,密码区3,密码区4) VALUES('00000009','w','x','y','z')"));
}

} // namespace checkfixture
