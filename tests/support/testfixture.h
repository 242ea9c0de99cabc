#pragma once

// What a test of the program's data needs, in one place: a private data folder, a database in it
// (the embedded file, or on runs against the test cluster a new database there when the test
// asks for the engine the run tests), the message boxes scripted for the fixture's life, and
// builders that put records straight into the stores.

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "testdatabase.h"
#include "ui/scripteddialogs.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class TestFixture {
public:
    // Embedded: always a file in the folder (window tests, whose windows behave alike on both).
    // AsRun: the engine this run tests (see testdatabase.h).
    enum class Engine { Embedded, AsRun };

    explicit TestFixture(Engine engine = Engine::Embedded,
                         const QString& fileName = QStringLiteral("DataBase.mdb"))
        : m_dir(std::make_unique<QTemporaryDir>()), m_engine(engine) {
        m_db = open(fileName);
    }
    virtual ~TestFixture() { m_db.reset(); }
    TestFixture(const TestFixture&) = delete;
    TestFixture& operator=(const TestFixture&) = delete;

    const Database& db() const { return *m_db; }
    const std::shared_ptr<Database>& database() const { return m_db; }
    QString folder() const { return m_dir->path(); }
    QString path(const QString& name) const { return m_dir->filePath(name); }
    ScriptedDialogs& dialogs() { return m_dialogs; }
    const ScriptedDialogs& dialogs() const { return m_dialogs; }

    // Another database of its own beside the first, on the same engine.
    std::shared_ptr<Database> freshDatabase() {
        static int n = 0;
        return open(QStringLiteral("db%1.mdb").arg(++n));
    }

    // Closes the database, runs `whileClosed` (which may damage its file), and opens it again.
    void reopen(const std::function<void()>& whileClosed) {
        const ConnectionDescription d = m_db->description();
        m_db.reset();
        whileClosed();
        Result<std::shared_ptr<Database>> db = Database::open(d);
        if (!db)
            qFatal("database: %s", qPrintable(db.error()));
        m_db = *db;
    }

    // --- Records put straight into the stores.

    qint64 addBuyer(const QString& name, const QString& taxId = QStringLiteral("91440000B"),
                    const QString& addressPhone = QStringLiteral("广州市 020-1"),
                    const QString& bank = QStringLiteral("工行 6222")) {
        Party p;
        p.name = name;
        p.taxId = taxId;
        p.addressPhone = addressPhone;
        p.bank = bank;
        return PartyStore(*m_db, PartyStore::Kind::Buyer).insert(p).value();
    }

    qint64 addSeller(const QString& name, const QString& taxId = QStringLiteral("91440000S"),
                     const QString& payee = QStringLiteral("收款甲"),
                     const QString& reviewer = QStringLiteral("复核乙"),
                     const QString& drawer = QStringLiteral("开票丙")) {
        Party p;
        p.name = name;
        p.taxId = taxId;
        p.addressPhone = QStringLiteral("深圳市 0755-2");
        p.bank = QStringLiteral("建行 6217");
        p.payee = payee;
        p.reviewer = reviewer;
        p.drawer = drawer;
        return PartyStore(*m_db, PartyStore::Kind::Seller).insert(p).value();
    }

    static InvoiceHeader header(const QString& number, qint64 buyer = 0, qint64 seller = 0) {
        InvoiceHeader h;
        h.number = number;
        h.checkCode = QStringLiteral("01234567890123456789");
        h.date = QStringLiteral("2026-03-15");
        h.areaCode = QStringLiteral("4400");
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        h.buyerId = buyer ? QString::number(buyer) : QString();
        h.sellerId = seller ? QString::number(seller) : QString();
        h.version = QStringLiteral("84");
        h.payee = QStringLiteral("票面收款");
        h.reviewer = QStringLiteral("票面复核");
        h.drawer = QStringLiteral("票面开票");
        h.remarks = {QStringLiteral("备注1"), QStringLiteral("备注2"), QStringLiteral("备注3"),
                     QStringLiteral("备注4")};
        return h;
    }

    static CipherArea cipher(const QString& prefix = QStringLiteral("C")) {
        CipherArea c;
        for (int i = 0; i < 4; ++i)
            c.lines[i] = prefix + QString::number(i + 1) + QStringLiteral("0123456789/*-+<>0123");
        return c;
    }

    qint64 addInvoice(const InvoiceHeader& h, const CipherArea& c = cipher()) {
        Result<qint64> id = InvoiceStore(*m_db).insert(h, c);
        if (!id)
            qFatal("insert: %s", qPrintable(id.error()));
        return *id;
    }

    qint64 addInvoice(const QString& number, qint64 buyer = 0, qint64 seller = 0) {
        return addInvoice(header(number, buyer, seller));
    }

    qint64 addLine(const QString& number, const QString& name, const QString& amount, const QString& tax) {
        InvoiceLine l;
        l.invoiceNumber = number;
        l.goodsName = name;
        l.specModel = QStringLiteral("A-1");
        l.unit = QStringLiteral("个");
        l.quantity = QStringLiteral("2");
        l.unitPriceWithTax = QStringLiteral("117");
        l.unitPrice = QStringLiteral("100.00000000");
        l.amount = amount;
        l.taxRate = QStringLiteral("0.17");
        l.tax = tax;
        return InvoiceStore(*m_db).addLine(l).value();
    }

    std::optional<InvoiceHeader> stored(const QString& number) const {
        return InvoiceStore(*m_db).byNumber(number).value();
    }

private:
    std::shared_ptr<Database> open(const QString& fileName) {
        const ConnectionDescription d = m_engine == Engine::AsRun
                                            ? testDatabase(*m_dir, fileName)
                                            : ConnectionDescription::sqliteFile(m_dir->filePath(fileName));
        Result<std::shared_ptr<Database>> db = Database::open(d);
        if (!db)
            qFatal("database: %s", qPrintable(db.error()));
        return *db;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    Engine m_engine;
    std::shared_ptr<Database> m_db;
    ScriptedDialogs m_dialogs;
};
