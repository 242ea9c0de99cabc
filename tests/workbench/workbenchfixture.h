#pragma once

// What the main-window tests share: a private data folder with its database, rows put straight
// into the stores, the window itself, and its controls found by the names the system gives them.

#include "codes/randomsource.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "ui/scripteddialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"
#include "workbench/tipspanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include "ui/searchpicker.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class WorkbenchFixture {
public:
    WorkbenchFixture() : m_dir(std::make_unique<QTemporaryDir>()) {
        auto db = Database::open(
            ConnectionDescription::sqliteFile(m_dir->filePath(QStringLiteral("DataBase.mdb"))));
        if (!db)
            qFatal("database: %s", qPrintable(db.error()));
        m_db = *db;
    }
    ~WorkbenchFixture() {
        m_window.reset();
        m_db.reset();
    }

    const Database& db() const { return *m_db; }
    QString folder() const { return m_dir->path(); }
    ScriptedDialogs& dialogs() { return m_dialogs; }
    hemlun::ScriptedRandomSource& random() { return m_random; }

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

    // `offerGettingStarted` as at the program's own start: 开始使用 comes up when the window shows.
    MainWindow& open(bool offerGettingStarted = false) {
        m_window = std::make_unique<MainWindow>(*m_db, m_random,
                                                WorkbenchSetup{folder(), QStringLiteral("www.example.cn"),
                                                               QStringLiteral("1.0"), offerGettingStarted});
        return *m_window;
    }
    MainWindow& window() { return *m_window; }

    template <typename T = QWidget> T* find(const QString& name) {
        T* widget = m_window->findChild<T*>(name);
        if (!widget)
            qFatal("no control named %s", qPrintable(name));
        return widget;
    }
    // The text of a field; for "ID", "购货ID" and "销货ID", which are no fields, the key the shown
    // invoice holds under that column.
    QString text(const QString& name) {
        const InvoiceDocument& shown = m_window->form().document();
        if (name == QLatin1String("ID"))
            return shown.hasStoredInvoice() ? QString::number(shown.stored().id) : QString();
        if (name == QStringLiteral("购货ID"))
            return shown.buyerKey();
        if (name == QStringLiteral("销货ID"))
            return shown.sellerKey();
        return find<QLineEdit>(name)->text();
    }
    QComboBox* combo(const QString& name) { return find<QComboBox>(name); }
    QTreeWidget* lines() { return find<QTreeWidget>(QStringLiteral("ListView1")); }
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        if (!button->isEnabled() || !button->isVisibleTo(m_window.get()))
            qFatal("control %s cannot be clicked", qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The operator types into a field (replacing what it held), as keys would.
    void type(const QString& name, const QString& text) {
        QLineEdit* edit = find<QLineEdit>(name);
        edit->selectAll();
        edit->insert(text);
    }
    // Keys that type `text`, Chinese characters included (as an input method commits them).
    // While a list is open it has the keys, as it has the keyboard on a desktop.
    static void typeKeys(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget;
            if (c.unicode() < 0x80)
                QTest::keyClick(target, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget, key,
                        modifiers);
    }
    // The operator opens a picker's list (every entry, by name) and picks entry `index`.
    void choose(const QString& name, int index) {
        auto* picker = find<SearchPicker>(name);
        picker->showPopup();
        if (!picker->pick(index))
            qFatal("picker %s has no entry %d", qPrintable(name), index);
    }
    // The names a picker lists when opened, in order.
    QStringList pickerNames(const QString& name) {
        auto* picker = find<SearchPicker>(name);
        picker->showPopup();
        QStringList names;
        for (int i = 0; i < picker->matchCount(); ++i)
            names << picker->matchAt(i)->name;
        picker->hidePopup();
        return names;
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
    ScriptedDialogs m_dialogs;
    hemlun::ScriptedRandomSource m_random{{0.1, 0.3, 0.5, 0.7, 0.9}};
    std::unique_ptr<MainWindow> m_window;
};
