#pragma once

// Invoices whose statistics are known by hand: two sellers, two buyers, half-cent amounts that a
// double holds just below the half (1.005, 0.285), three rates, the two sides of a month end, a date
// typed as 2026/3/5 and one that cannot be read.

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"

#include <QTest>

namespace statsfixture {

inline qint64 addParty(const Database& db, PartyStore::Kind kind, const QString& name) {
    Party p;
    p.name = name;
    return PartyStore(db, kind).insert(p).value();
}

struct Line {
    const char* name;
    const char* model;
    const char* amount;
    const char* rate;
    const char* tax;
    const char* total;
    const char* rateKind = nullptr; // 税率类型; none: the one the rate implies
};

inline void addInvoice(const Database& db, const QString& number, const QString& date, qint64 seller,
                       qint64 buyer, const QVector<Line>& lines, const QString& kind = QString()) {
    InvoiceStore store(db);
    InvoiceHeader h;
    h.number = number;
    h.date = date;
    h.sellerId = QString::number(seller);
    h.buyerId = QString::number(buyer);
    h.version = QStringLiteral("84");
    h.kind = kind;
    QVERIFY(store.insert(h, CipherArea()).ok());
    for (const Line& l : lines) {
        InvoiceLine line;
        line.invoiceNumber = number;
        line.goodsName = QString::fromUtf8(l.name);
        line.specModel = QString::fromUtf8(l.model);
        line.quantity = QStringLiteral("1");
        line.amount = QString::fromUtf8(l.amount);
        line.taxRate = QString::fromUtf8(l.rate);
        line.tax = QString::fromUtf8(l.tax);
        line.totalWithTax = QString::fromUtf8(l.total);
        line.rateKind = l.rateKind ? QString::fromUtf8(l.rateKind) : QString();
        QVERIFY(store.addLine(line).ok());
    }
}

// 00000001 2026-01-31 甲销售公司 → 东方商贸: 商品A 100/0.13, 商品B 1.005/0.13, 商品C 50/0.06
// 00000002 2026-02-01 甲销售公司 → 西山工厂: 商品A 200/0.13, 商品B 0.285/0.13
// 00000003 2026/3/5   乙销售公司 → 东方商贸: 商品A 10/0.09
// 00000004 不详        甲销售公司 → 东方商贸: 商品A 5/0.13
inline void fill(const Database& db) {
    const qint64 sellerA = addParty(db, PartyStore::Kind::Seller, QStringLiteral("甲销售公司"));
    const qint64 sellerB = addParty(db, PartyStore::Kind::Seller, QStringLiteral("乙销售公司"));
    const qint64 east = addParty(db, PartyStore::Kind::Buyer, QStringLiteral("东方商贸"));
    const qint64 west = addParty(db, PartyStore::Kind::Buyer, QStringLiteral("西山工厂"));
    addInvoice(db, QStringLiteral("00000001"), QStringLiteral("2026-01-31"), sellerA, east,
               {{"商品A", "型号1", "100", "0.13", "13", "113"},
                {"商品B", "型号2", "1.005", "0.13", "0.135", "1.14"},
                {"商品C", "型号3", "50", "0.06", "3", "53"}});
    addInvoice(db, QStringLiteral("00000002"), QStringLiteral("2026-02-01"), sellerA, west,
               {{"商品A", "型号1", "200", "0.13", "26", "226"},
                {"商品B", "型号2", "0.285", "0.13", "0.035", "0.32"}});
    addInvoice(db, QStringLiteral("00000003"), QStringLiteral("2026/3/5"), sellerB, east,
               {{"商品A", "型号1", "10", "0.09", "0.9", "10.9"}});
    addInvoice(db, QStringLiteral("00000004"), QStringLiteral("不详"), sellerA, east,
               {{"商品A", "型号1", "5", "0.13", "0.65", "5.65"}});
}

} // namespace statsfixture
