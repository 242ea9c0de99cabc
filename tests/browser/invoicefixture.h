#pragma once

// A small set of stored invoices for the browser's tests: buyers whose names hold the characters a
// search could mistake (% and _), invoices on the edges of a month, texts with quotes and amounts of
// twelve digits.

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"

#include <QTest>

namespace invoicefixture {

inline qint64 addParty(const Database& db, PartyStore::Kind kind, const QString& name) {
    Party p;
    p.name = name;
    return PartyStore(db, kind).insert(p).value();
}
inline qint64 addBuyer(const Database& db, const QString& name) {
    return addParty(db, PartyStore::Kind::Buyer, name);
}

struct Totals {
    QString net, tax, total;
};

inline InvoiceHeader header(const QString& number, const QString& date, qint64 buyerId, const Totals& t) {
    InvoiceHeader h;
    h.number = number;
    h.date = date;
    h.areaCode = QStringLiteral("4400");
    h.checkCode = QStringLiteral("01234567890123456789");
    h.buyerId = QString::number(buyerId);
    h.sellerId = QStringLiteral("1");
    h.version = QStringLiteral("84");
    h.totalNet = t.net;
    h.totalTax = t.tax;
    h.total = t.total;
    h.payee = QStringLiteral("张三");
    h.reviewer = QStringLiteral("李四");
    h.drawer = QStringLiteral("王五");
    return h;
}

// Stores the header, its cipher row and `lines` lines named 商品1 …; the totals are kept as given
// (adding lines would rewrite them from the lines), so each test knows its sums exactly.
inline void addInvoice(const Database& db, const InvoiceHeader& h, int lines = 0) {
    InvoiceStore store(db);
    CipherArea cipher;
    cipher.lines.fill(QStringLiteral("0123456789/*-+<>01234"));
    QVERIFY(store.insert(h, cipher).ok());
    for (int i = 1; i <= lines; ++i) {
        InvoiceLine l;
        l.invoiceNumber = h.number;
        l.goodsName = QStringLiteral("商品%1").arg(i);
        l.specModel = QStringLiteral("型号");
        l.unit = QStringLiteral("个");
        l.quantity = QString::number(i);
        l.unitPrice = QStringLiteral("100");
        l.unitPriceWithTax = QStringLiteral("117");
        l.amount = QString::number(100 * i);
        l.taxRate = QStringLiteral("0.17");
        l.tax = QString::number(17 * i);
        l.totalWithTax = QString::number(117 * i);
        QVERIFY(store.addLine(l).ok());
    }
    if (lines > 0) { // put the given totals back, over the invoice as the lines left it
        InvoiceHeader back = h;
        back.rowVersion = store.byNumber(h.number).value()->rowVersion;
        QVERIFY(store.update(back, cipher).ok());
    }
}

// Buyers 甲贸易有限公司 (1), 乙%科技 (2) and 丙_公司 (3), sellers 东方实业 (1) and 西部_商行 (2), and
// five invoices:
//   00000001 2026-01-31 buyer 1, 00000002 2026-02-01 buyer 2, 00000003 2026-02-28 buyer 1,
//   00000010 2026-03-01 buyer 3 seller 2, 00000009 2026-02-15 buyer 1 (entered last).
// The others are sold by seller 1. 00000002 has two lines, 00000003 one.
inline void fill(const Database& db) {
    const qint64 a = addBuyer(db, QStringLiteral("甲贸易有限公司"));
    const qint64 b = addBuyer(db, QStringLiteral("乙%科技"));
    const qint64 c = addBuyer(db, QStringLiteral("丙_公司"));
    addParty(db, PartyStore::Kind::Seller, QStringLiteral("东方实业"));
    const qint64 west = addParty(db, PartyStore::Kind::Seller, QStringLiteral("西部_商行"));
    InvoiceHeader tenth =
        header(QStringLiteral("00000010"), QStringLiteral("2026-03-01"), c, {"1000", "170", "1170"});
    tenth.sellerId = QString::number(west);
    addInvoice(db,
               header(QStringLiteral("00000001"), QStringLiteral("2026-01-31"), a, {"0.1", "0.01", "0.11"}));
    addInvoice(
        db, header(QStringLiteral("00000002"), QStringLiteral("2026-02-01"), b, {"0.2", "0.02", "0.22"}), 2);
    addInvoice(db,
               header(QStringLiteral("00000003"), QStringLiteral("2026-02-28"), a,
                      {"123456789012.34", "20987654132.1", "144444443144.44"}),
               1);
    addInvoice(db, tenth);
    addInvoice(db,
               header(QStringLiteral("00000009"), QStringLiteral("2026-02-15"), a, {"1000", "170", "1170"}));
}

} // namespace invoicefixture
