/*
 * Drives the line entry and line edit dialogs through their fields and the Command3 button, then
 * reads the stored invoice lines and header back to check what was derived and saved. QtTest calls
 * init before each slot, which builds a fresh TestFixture and stores the header of invoice
 * kInvoice, so both dialogs have an invoice to attach to. After each slot, cleanup collects any
 * problems from the scripted dialogs and then drops the fixture. Goods records come from the goods
 * helper or from raw SQL, and existing lines come from storeLine. Message boxes are read from the
 * fixture's scripted dialogs rather than shown, and worked examples pair typed prices, rates and
 * quantities with the expected unit price, amount, tax and totals.
 */
#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "pricing/lineeditdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/goodsstore.h"
#include "store/invoicestore.h"
#include "ui/scripteddialogs.h"
#include "workedexamples.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include "ui/searchpicker.h"
#include <QSqlQuery>
#include <QStyleFactory>

using namespace windowtest;

namespace {
// Every dialog and every read-back in this file works on this one invoice number.
const QString kInvoice = QStringLiteral("00000042");

// Builds a catalogue record with unit 把. priceNet defaults to 1, so tests that check what the
// entry dialog preloads into 单价 pass it explicitly, as entryOffersEveryCatalogueRecord does with
// 100.
Goods goods(const QString& name, const QString& specModel, const QString& priceWithTax, const QString& rate,
            const QString& priceNet = QStringLiteral("1")) {
    Goods g;
    g.name = name;
    g.specModel = specModel;
    g.unit = QStringLiteral("把");
    g.priceWithTax = priceWithTax;
    g.priceNet = priceNet;
    g.taxRate = rate;
    return g;
}
} // namespace

// m_f is an optional so that each slot builds its own fixture and database in init and tears it
// down in cleanup.
class TestLineWindows : public QObject {
    Q_OBJECT

    std::optional<TestFixture> m_f;

    // Stores a header with all three totals at 0, so the totals the tests later read come only
    // from what the dialogs write.
    void addInvoice(const QString& number) {
        InvoiceHeader h;
        h.number = number;
        h.date = QStringLiteral("2026-05-09");
        h.totalNet = h.totalTax = h.total = QStringLiteral("0");
        h.version = QStringLiteral("84");
        QVERIFY(InvoiceStore(m_f->db()).insert(h, CipherArea()).ok());
    }

    // Both readers unwrap the store's result with value(), and the header reader also dereferences
    // it. They assume the read succeeds and the header exists, so the failing-save test calls them
    // only while the 主信息 table is in place.
    QVector<InvoiceLine> storedLines() { return InvoiceStore(m_f->db()).lines(kInvoice).value(); }
    InvoiceHeader storedHeader() { return *InvoiceStore(m_f->db()).byNumber(kInvoice).value(); }

    // Writes a line straight through InvoiceStore, bypassing both dialogs and their derivation.
    // Unit price and total with tax are stored as 0, amount and tax as given, and the new line's
    // ID is returned.
    qint64 storeLine(const QString& priceWithTax, const QString& rate, const QString& quantity,
                     const QString& amount = QStringLiteral("0"), const QString& tax = QStringLiteral("0")) {
        InvoiceLine l;
        l.invoiceNumber = kInvoice;
        l.goodsName = QStringLiteral("办公椅");
        l.specModel = QStringLiteral("A-3");
        l.unit = QStringLiteral("把");
        l.quantity = quantity;
        l.unitPriceWithTax = priceWithTax;
        l.taxRate = rate;
        l.unitPrice = l.totalWithTax = QStringLiteral("0");
        l.amount = amount;
        l.tax = tax;
        return InvoiceStore(m_f->db()).addLine(l).value();
    }

private slots:
    // Fresh fixture per slot, then the invoice header every test relies on.
    void init() {
        m_f.emplace();
        addInvoice(kInvoice);
    }
    void cleanup() {
        // Problems are taken and the fixture is reset before the check, because a failing QVERIFY2
        // returns at once; this way the fixture is dropped whether or not the check fails.
        const QString problems = m_f->dialogs().finish();
        m_f.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The worked examples of the add window, typed into its fields and saved.
    void entryDerivesAndStoresTheLine_data() { workedexamples::addLineEntryColumnsAndRows(); }
    void entryDerivesAndStoresTheLine() {
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(QString, amount);
        QFETCH(QString, tax);
        QFETCH(QString, total);
        // The catalogue record carries the row's rate, which the dialog preloads into 税率. Its
        // price of 5 is replaced by the row's price when 含税单价 is retyped.
        GoodsStore(m_f->db()).insert(
            goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("5"), rate));

        LineEntryDialog w(m_f->db(), kInvoice);
        QCOMPARE(field(&w, QStringLiteral("税率"))->text(), rate);
        // Rows with no quantity leave 数量 untouched, and the stored quantity is then expected to be
        // empty as well.
        if (!quantity.isEmpty())
            QTest::keyClicks(field(&w, QStringLiteral("数量")), quantity);
        retype(field(&w, QStringLiteral("含税单价")), price);
        QCOMPARE(field(&w, QStringLiteral("单价"))->text(), unitPrice);
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), amount);
        QCOMPARE(field(&w, QStringLiteral("税额"))->text(), tax);

        // Clicking Command3 saves. The dialog must accept, show exactly one message, and give it
        // the title 软件提示.
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("开出商品明细添加成功！")});
        QCOMPARE(m_f->dialogs().shown().last().title, QStringLiteral("软件提示"));

        const QVector<InvoiceLine> lines = storedLines();
        QCOMPARE(lines.size(), 1);
        const InvoiceLine& l = lines.first();
        QCOMPARE(w.storedLineId(), l.id);
        QCOMPARE(l.goodsName, QStringLiteral("办公椅"));
        QCOMPARE(l.specModel, QStringLiteral("A-3"));
        QCOMPARE(l.unit, QStringLiteral("把"));
        QCOMPARE(l.quantity, quantity);
        // Number columns read back as number text.
        QCOMPARE(l.unitPrice.toDouble(), unitPrice.toDouble());
        QCOMPARE(l.unitPriceWithTax.toDouble(), price.toDouble());
        QCOMPARE(l.amount.toDouble(), amount.toDouble());
        QCOMPARE(l.tax.toDouble(), tax.toDouble());
        // totalWithTax is compared as exact text, while the other number columns are compared only
        // by value.
        QCOMPARE(l.totalWithTax, total);
        const InvoiceHeader h = storedHeader();
        // With a single line on the invoice, the header totals equal that line's amount and tax.
        QCOMPARE(h.totalNet.toDouble(), amount.toDouble());
        QCOMPARE(h.totalTax.toDouble(), tax.toDouble());
        QCOMPARE(h.total.toDouble(), amount.toDouble() + tax.toDouble());
    }

    void entryTotalsAreUnroundedSumsOfTheLines() {
        GoodsStore(m_f->db()).insert(goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("117"),
                                       QStringLiteral("0.17")));
        // Two separate dialogs each save one line for the same record. Only the quantity is typed,
        // and the unit price is derived again from 117 at 0.17, so the record's net price of 1
        // plays no part.
        for (const QString& quantity : {QStringLiteral("10"), QStringLiteral("0.3")}) {
            LineEntryDialog w(m_f->db(), kInvoice);
            QTest::keyClicks(field(&w, QStringLiteral("数量")), quantity);
            click(&w, QStringLiteral("Command3"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // 1000.00 + 30.00 and 170.00 + 5.10, stored as number text without padding.
        const InvoiceHeader h = storedHeader();
        QCOMPARE(h.totalNet, QStringLiteral("1030"));
        QCOMPARE(h.totalTax, QStringLiteral("175.1"));
        QCOMPARE(h.total, QStringLiteral("1205.1"));
    }

    void entryOffersEveryCatalogueRecord() {
        GoodsStore store(m_f->db());
        store.insert(goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("117"),
                           QStringLiteral("0.17"), QStringLiteral("100")));
        // An ID far above what a 16-bit key could hold, and a name that holds a brace itself.
        QSqlQuery q(m_f->db().connection());
        // Raw SQL sets the record's ID explicitly, which the goods helper cannot do.
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO 商品信息(ID,商品名称,规格型号,单位,含税单价,不含税单价,税率) "
                                  "VALUES(40000,'螺丝{M3}','细','盒',23.4,20,0.17)")));

        LineEntryDialog w(m_f->db(), kInvoice);
        auto* name = control<SearchPicker>(&w, QStringLiteral("商品名称"));
        name->showPopup();
        // Both records are offered: the one inserted through GoodsStore and the raw-SQL one.
        QCOMPARE(name->matchCount(), 2);
        // Name and model as the operator knows them, never the key.
        QCOMPARE(name->matchList()->model()->index(0, 0).data().toString(), QStringLiteral("办公椅（A-3）"));
        QCOMPARE(name->matchList()->model()->index(1, 0).data().toString(), QStringLiteral("螺丝{M3}（细）"));
        name->hidePopup();
        // Closing the list without picking leaves the first record chosen, with its net price 100
        // in 单价.
        QCOMPARE(name->currentText(), QStringLiteral("办公椅"));
        QCOMPARE(field(&w, QStringLiteral("单价"))->text(), QStringLiteral("100"));

        // Choosing another record copies its values but leaves the derived amounts for the next derivation.
        QTest::keyClicks(field(&w, QStringLiteral("数量")), QStringLiteral("2"));
        // 2 × 100 = 200.00, derived as the quantity is typed.
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), QStringLiteral("200.00"));
        name->showPopup();
        // pick(1) chooses the second entry, the record with ID 40000.
        QVERIFY(name->pick(1));
        QCOMPARE(field(&w, QStringLiteral("规格型号"))->text(), QStringLiteral("细"));
        QCOMPARE(field(&w, QStringLiteral("单位"))->text(), QStringLiteral("盒"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("23.4"));
        QCOMPARE(field(&w, QStringLiteral("单价"))->text(), QStringLiteral("20"));
        // Still 200.00, although 2 × 20 would give 40.
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), QStringLiteral("200.00"));

        // Saving derives again, so the stored row agrees with its price; the name is the
        // catalogue's, whole, braces and all.
        click(&w, QStringLiteral("Command3"));
        const InvoiceLine l = storedLines().value(0);
        QCOMPARE(l.goodsName, QStringLiteral("螺丝{M3}"));
        // 23.4 / 1.17 = 20 for 单价, 2 × 20 = 40 for 金额, and 40 × 0.17 = 6.8 for 税额, all stored
        // without trailing zeros.
        QCOMPARE(l.unitPrice, QStringLiteral("20"));
        QCOMPARE(l.amount, QStringLiteral("40"));
        QCOMPARE(l.tax, QStringLiteral("6.8"));
    }

    // The list that drops down shows each entry whole, even when the field itself is narrower: the
    // first entry, and one far down that the list reads as it is scrolled to.
    void entryListShowsWholeEntries_data() {
        QTest::addColumn<int>("shortBefore"); // entries before the long one
        QTest::newRow("first entry") << 0;
        // With 60 short entries ahead of it, the long entry is only counted once the list has been
        // scrolled, as the loop below relies on.
        QTest::newRow("reached by scrolling") << 60;
    }

    void entryListShowsWholeEntries() {
        QFETCH(int, shortBefore);
        // Names 笔00 to 笔59, zero-padded to two digits, all with model 细 and rate 0.13.
        for (int i = 0; i < shortBefore; ++i)
            GoodsStore(m_f->db()).insert(goods(QStringLiteral("笔%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("细"),
                                           QStringLiteral("1"), QStringLiteral("0.13")));
        const QString longName =
            QStringLiteral("纸*办公用品*晨光（M&G）中性笔按动式黑色0.5mm大容量签字笔会议办公学生考试专用");
        GoodsStore(m_f->db()).insert(goods(longName, QStringLiteral("AGP81401-12支/盒"), QStringLiteral("30"),
                                       QStringLiteral("0.13")));
        LineEntryDialog w(m_f->db(), kInvoice);
        // The dialog is shown so the popup list is laid out and its viewport has a real width to
        // measure.
        w.show();
        auto* name = control<SearchPicker>(&w, QStringLiteral("商品名称"));
        name->showPopup();
        QAbstractItemView* list = name->matchList();
        // Scrolling to the bottom lets the list take in more matches. It tries up to five rounds
        // and stops as soon as the long entry has been counted.
        for (int i = 0; i < 5 && name->matchCount() <= shortBefore; ++i)
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // Exactly one more than the short entries, so the long entry is in and sits at index
        // shortBefore.
        QCOMPARE(name->matchCount(), shortBefore + 1);
        const QString entry = list->model()->index(shortBefore, 0).data().toString();
        // The entry text is the name followed by the model in full-width parentheses.
        QCOMPARE(entry, longName + QStringLiteral("（AGP81401-12支/盒）"));
        list->scrollTo(list->model()->index(shortBefore, 0));
        // This is the width the whole entry needs in the list's own font. The viewport must be at
        // least this wide and no eliding may be set, so nothing is cut off.
        const int needed = list->fontMetrics().horizontalAdvance(entry);
        QVERIFY2(list->viewport()->width() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(needed)));
        QCOMPARE(list->textElideMode(), Qt::ElideNone);
        name->hidePopup();
    }

    // A Chinese input method in full-width mode types １０ and ．: they are the digits and point.
    void entryTakesFullWidthNumbers() {
        GoodsStore(m_f->db()).insert(goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("117"),
                                       QStringLiteral("0.17"), QStringLiteral("100")));
        LineEntryDialog w(m_f->db(), kInvoice);
        // The fields must end up holding ordinary digits and a point, as checked below.
        typeText(field(&w, QStringLiteral("数量")), QStringLiteral("１０"));
        retype(field(&w, QStringLiteral("含税单价")), QStringLiteral("１１７．０"));
        m_f->dialogs().clearShown(); // the emptying before the new price says it needs a number
        QCOMPARE(field(&w, QStringLiteral("数量"))->text(), QStringLiteral("10"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("117.0"));
        // 117.0 at the preloaded rate 0.17 gives 100 per unit, and 10 × 100 = 1000.00.
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), QStringLiteral("1000.00"));
        // Changing the rate derives again: 117 / 1.13 ≈ 103.5398 per unit, and 10 × that ≈
        // 1035.40, which the saved amount is compared with as 1035.4.
        retype(field(&w, QStringLiteral("税率")), QStringLiteral("０．１３"));
        QCOMPARE(field(&w, QStringLiteral("税率"))->text(), QStringLiteral("0.13"));
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("开出商品明细添加成功！")});
        const InvoiceLine l = storedLines().value(0);
        QCOMPARE(l.quantity, QStringLiteral("10"));
        QCOMPARE(l.taxRate, QStringLiteral("0.13"));
        QCOMPARE(l.amount.toDouble(), 1035.4);
    }

    void entryOpensOnAnEmptyCatalogue() {
        LineEntryDialog w(m_f->db(), kInvoice);
        // The name picker is read as a QComboBox. With no records there are no entries and nothing
        // is preloaded.
        QCOMPARE(control<QComboBox>(&w, QStringLiteral("商品名称"))->count(), 0);
        QVERIFY(field(&w, QStringLiteral("含税单价"))->text().isEmpty());
        // The invoice number is filled in even when the catalogue is empty, and no message is
        // shown on opening.
        QCOMPARE(field(&w, QStringLiteral("发票号"))->text(), kInvoice);
        QVERIFY(m_f->dialogs().texts().isEmpty());
    }

    void entryKeyHandlers() {
        GoodsStore(m_f->db()).insert(goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("117"),
                                       QStringLiteral("0.17"), QStringLiteral("100")));
        LineEntryDialog w(m_f->db(), kInvoice);
        QLineEdit* quantity = field(&w, QStringLiteral("数量"));
        QLineEdit* price = field(&w, QStringLiteral("含税单价"));
        QLineEdit* unitPrice = field(&w, QStringLiteral("单价"));

        // Whatever is typed into 单价 is replaced at once.
        QTest::keyClicks(unitPrice, QStringLiteral("9"));
        // 100.00000000 is 117 / 1.17 written with eight decimals, derived from the preloaded price
        // and rate.
        QCOMPARE(unitPrice->text(), QStringLiteral("100.00000000"));

        QTest::keyClicks(quantity, QStringLiteral("1"));
        // 1 × 100 = 100.00.
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), QStringLiteral("100.00"));
        // Deleting the last character: 数量 may be empty, nothing is said and nothing derived.
        QTest::keyClick(quantity, Qt::Key_Backspace);
        QVERIFY(m_f->dialogs().texts().isEmpty());
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), QStringLiteral("100.00"));

        // A letter in the price: nothing while typing, the fields keep their values; the message
        // once the field is left, and the keys go back to it.
        QTest::keyClicks(price, QStringLiteral("x"));
        QVERIFY(m_f->dialogs().texts().isEmpty());
        // The letter stays in the field, and 单价 keeps its last derived value.
        QCOMPARE(price->text(), QStringLiteral("117x"));
        QCOMPARE(unitPrice->text(), QStringLiteral("100.00000000"));
        // Emitting editingFinished acts as leaving the field, which is when kNotNumeric is shown.
        emit price->editingFinished();
        QCOMPARE(m_f->dialogs().texts(), QStringList{kNotNumeric});

        // A rate that is no number: derivation reports it and leaves the fields as they were.
        retype(price, QStringLiteral("117"));
        m_f->dialogs().clearShown();
        // setText goes around the key handlers, so the bad rate is only met when the next key in
        // 含税单价 starts a derivation.
        field(&w, QStringLiteral("税率"))->setText(QStringLiteral("abc"));
        QTest::keyClicks(price, QStringLiteral("0"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{kNotNumeric});
        // The failed derivation keeps 单价 at 100.00000000, although the price now reads 1170.
        QCOMPARE(unitPrice->text(), QStringLiteral("100.00000000"));
    }

    // Each row preloads one catalogue record and saves it at once, so the record's price, net
    // price and rate are what the save checks. A rate of -1 is refused with the same message as a
    // rate that is no number.
    void entryRefusesToSaveIncompleteLines_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("no price") << ""
                                  << "100"
                                  << "0.17"
                                  << "含税单价不能为空！";
        QTest::newRow("no unit price") << "117"
                                       << ""
                                       << "0.17"
                                       << "单价不能为空！";
        QTest::newRow("rate no number") << "117"
                                        << "100"
                                        << "x"
                                        << "请输入数字类型字符串！";
        QTest::newRow("rate -1") << "117"
                                 << "100"
                                 << "-1"
                                 << "请输入数字类型字符串！";
        QTest::newRow("price no number") << "1l7"
                                         << "100"
                                         << "0.17"
                                         << "请输入数字类型字符串！";
    }
    void entryRefusesToSaveIncompleteLines() {
        QFETCH(QString, price);
        QFETCH(QString, unitPrice);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        GoodsStore(m_f->db()).insert(
            goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), price, rate, unitPrice));
        LineEntryDialog w(m_f->db(), kInvoice);
        // Saving straight away must give exactly one message, leave the dialog rejected and store
        // nothing.
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{message});
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(storedLines().isEmpty());
    }

    // The totals cannot be written: neither window may leave its line behind without them.
    void failedSavesAreReportedAndStoreNothing() {
        GoodsStore(m_f->db()).insert(goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("117"),
                                       QStringLiteral("0.17")));
        // One stored line with quantity 10, which the edit window opens and changes to 20.
        storeLine(QStringLiteral("117"), QStringLiteral("0.17"), QStringLiteral("10"));
        const InvoiceLine before = storedLines().first();
        LineEntryDialog entry(m_f->db(), kInvoice);
        LineEditDialog edit(m_f->db(), before);
        retype(field(&edit, QStringLiteral("数量")), QStringLiteral("20"));

        QSqlQuery q(m_f->db().connection());
        // Renaming the header table makes writing the totals fail for both windows. There is no
        // check between the rename and the rename back, so no failed check can leave the table
        // renamed for the reads below.
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE 主信息 RENAME TO 主信息_gone")));
        click(&entry, QStringLiteral("Command3"));
        click(&edit, QStringLiteral("Command3"));
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE 主信息_gone RENAME TO 主信息")));

        // One database error message per window.
        QCOMPARE(m_f->dialogs().texts().size(), 2);
        for (const QString& text : m_f->dialogs().texts())
            QVERIFY2(text.startsWith(QStringLiteral("数据库错误：")), qPrintable(text));
        QCOMPARE(entry.result(), int(QDialog::Rejected));
        QCOMPARE(edit.result(), int(QDialog::Rejected));
        const QVector<InvoiceLine> lines = storedLines();
        QCOMPARE(lines.size(), 1);
        // The line keeps quantity 10 and its old amount, so neither the new line nor the edited
        // quantity was kept.
        QCOMPARE(lines.first().quantity, QStringLiteral("10"));
        QCOMPARE(lines.first().amount, before.amount);
    }

    // The worked examples of the edit window, with its own ladder and two-decimal total.
    void editDerivesAndStoresTheLine_data() {
        // Each row gives what the edit window must derive from priceWithTax at the line's stored
        // rate 0.17.
        QTest::addColumn<QString>("priceWithTax");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("totalWithTax");
        // 117 / 1.17 = 100.00000000, 10 × 100 = 1000.00, and × 0.17 = 170.00. The total is 10 ×
        // 117 = 1170.
        QTest::newRow("117") << "117"
                             << "10"
                             << "100.00000000"
                             << "1000.00"
                             << "170.00"
                             << "1170";
        // 12345.67 / 1.17 = 10551.8547008547, × 2 = 21103.709… which rounds to 21103.71, and ×
        // 0.17 = 3587.63. The total is 2 × 12345.67 = 24691.34.
        QTest::newRow("five digits unpadded") << "12345.67"
                                              << "2"
                                              << "10551.8547008547"
                                              << "21103.71"
                                              << "3587.63"
                                              << "24691.34";
        // An empty quantity derives as one: 10 / 1.17 = 8.54700855, giving amount 8.55, tax 1.45
        // and total 10, while the quantity itself is stored empty.
        QTest::newRow("no quantity") << "10"
                                     << ""
                                     << "8.54700855"
                                     << "8.55"
                                     << "1.45"
                                     << "10";
    }
    void editDerivesAndStoresTheLine() {
        QFETCH(QString, priceWithTax);
        QFETCH(QString, quantity);
        QFETCH(QString, unitPrice);
        QFETCH(QString, amount);
        QFETCH(QString, tax);
        QFETCH(QString, totalWithTax);
        // A first line with amount 100 and tax 17 is left untouched, so the header checks show
        // that it is summed in.
        storeLine(QStringLiteral("117"), QStringLiteral("0.17"), QStringLiteral("1"), QStringLiteral("100"),
                  QStringLiteral("17"));
        // The line to edit is stored with price 1 at rate 0.17 and quantity 1, and it is the last
        // one read back.
        const qint64 id = storeLine(QStringLiteral("1"), QStringLiteral("0.17"), QStringLiteral("1"));
        const InvoiceLine shown = storedLines().last();
        QCOMPARE(shown.id, id);

        LineEditDialog w(m_f->db(), shown);
        QCOMPARE(field(&w, QStringLiteral("ID"))->text(), QString::number(id));
        QCOMPARE(field(&w, QStringLiteral("发票号"))->text(), kInvoice);
        retype(field(&w, QStringLiteral("数量")), quantity);
        retype(field(&w, QStringLiteral("含税单价")), priceWithTax);
        QCOMPARE(field(&w, QStringLiteral("单价"))->text(), unitPrice);
        QCOMPARE(field(&w, QStringLiteral("金额"))->text(), amount);
        QCOMPARE(field(&w, QStringLiteral("税额"))->text(), tax);
        // A name holding a single quote and double quotes must be stored exactly as typed.
        field(&w, QStringLiteral("商品名称"))->setText(QStringLiteral("O'Neil \"椅\""));

        click(&w, QStringLiteral("Command3"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("开出商品明细修改成功！")});
        const InvoiceLine l = storedLines().last();
        QCOMPARE(l.goodsName, QStringLiteral("O'Neil \"椅\""));
        QCOMPARE(l.quantity, quantity);
        QCOMPARE(l.unitPrice.toDouble(), unitPrice.toDouble());
        QCOMPARE(l.amount.toDouble(), amount.toDouble());
        QCOMPARE(l.tax.toDouble(), tax.toDouble());
        QCOMPARE(l.totalWithTax, totalWithTax);
        // The totals include the other line, unrounded.
        const InvoiceHeader h = storedHeader();
        QCOMPARE(h.totalNet.toDouble(), 100 + amount.toDouble());
        QCOMPARE(h.totalTax.toDouble(), 17 + tax.toDouble());
    }

    void editKeyHandlers() {
        // A line at 117, rate 0.17 and quantity 10, which the edit window opens.
        storeLine(QStringLiteral("117"), QStringLiteral("0.17"), QStringLiteral("10"));
        LineEditDialog w(m_f->db(), storedLines().first());
        QLineEdit* rate = field(&w, QStringLiteral("税率"));
        QLineEdit* unitPrice = field(&w, QStringLiteral("单价"));

        // 单价 only checks its text.
        retype(unitPrice, QStringLiteral("5"));
        QVERIFY(m_f->dialogs().texts().isEmpty());
        QTest::keyClicks(unitPrice, QStringLiteral("x"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{kNotNumeric});
        QCOMPARE(unitPrice->text(), QStringLiteral("5x"));

        // A rate that is no number is emptied; a numeric one derives at once.
        m_f->dialogs().clearShown();
        QTest::keyClicks(rate, QStringLiteral("x"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{kNotNumeric});
        QVERIFY(rate->text().isEmpty());
        // Typed key by key, none of the partial rates adds a message. At 0.13 the unit price is
        // 117 / 1.13 = 103.53982301, and the tax is 10 × 103.5398… × 0.13 ≈ 134.60.
        QTest::keyClicks(rate, QStringLiteral("0.13"));
        QCOMPARE(m_f->dialogs().texts().size(), 1);
        QCOMPARE(unitPrice->text(), QStringLiteral("103.53982301"));
        QCOMPARE(field(&w, QStringLiteral("税额"))->text(), QStringLiteral("134.60"));
    }

    void editDerivesOnceMoreWhenSaving() {
        storeLine(QStringLiteral("117"), QStringLiteral("0.17"), QStringLiteral("10"));
        LineEditDialog w(m_f->db(), storedLines().first());
        // A price set without a key (pasted by mouse, say) is still derived before it is stored.
        field(&w, QStringLiteral("含税单价"))->setText(QStringLiteral("234"));
        click(&w, QStringLiteral("Command3"));
        const InvoiceLine l = storedLines().first();
        QCOMPARE(l.unitPriceWithTax, QStringLiteral("234"));
        // 234 / 1.17 = 200, × 10 = 2000, and × 0.17 = 340, so the header total is 2000 + 340 =
        // 2340.
        QCOMPARE(l.unitPrice, QStringLiteral("200"));
        QCOMPARE(l.amount, QStringLiteral("2000"));
        QCOMPARE(l.tax, QStringLiteral("340"));
        QCOMPARE(storedHeader().total, QStringLiteral("2340"));
    }

    void editRefusesToSaveWithoutPriceOrLine() {
        storeLine(QStringLiteral("117"), QStringLiteral("0.17"), QStringLiteral("10"));
        const InvoiceLine before = storedLines().first();
        {
            // Each dialog lives in its own block, so it is destroyed before the next one opens and
            // before the final check.
            LineEditDialog w(m_f->db(), before);
            field(&w, QStringLiteral("含税单价"))->clear();
            click(&w, QStringLiteral("Command3"));
            QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("含税单价不能为空！")});
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        {
            // With no line given, the ID field is empty and Command3 is disabled, so nothing can
            // be saved.
            LineEditDialog w(m_f->db(), std::nullopt);
            QVERIFY(field(&w, QStringLiteral("ID"))->text().isEmpty());
            QVERIFY(!control<QPushButton>(&w, QStringLiteral("Command3"))->isEnabled());
        }
        // Neither window changed the stored line.
        QCOMPARE(storedLines().first().unitPrice, before.unitPrice);
    }

    // 税率类型 follows the rate as typed until the clerk picks one, and is stored with the line. The
    // edit window shows the stored kind: a picked one stays, one the rate implies follows the rate.
    void rateKindFollowsTheRateUntilChosen() {
        GoodsStore(m_f->db()).insert(goods(QStringLiteral("办公椅"), QStringLiteral("A-3"), QStringLiteral("117"),
                                           QStringLiteral("0.13")));
        {
            // In the entry dialog, the record's rate 0.13 gives the kind 税率 on opening.
            LineEntryDialog w(m_f->db(), kInvoice);
            auto* kind = control<QComboBox>(&w, QStringLiteral("税率类型"));
            QCOMPARE(kind->currentText(), QStringLiteral("税率"));
            retype(field(&w, QStringLiteral("税率")), QStringLiteral("0"));
            QCOMPARE(kind->currentText(), QStringLiteral("零税率"));
            // Key_Up moves the combo box one entry up to 免税. From then on, the rate no longer
            // changes the kind.
            QTest::keyClick(kind, Qt::Key_Up);
            QCOMPARE(kind->currentText(), QStringLiteral("免税"));
            retype(field(&w, QStringLiteral("税率")), QStringLiteral("0.0"));
            QCOMPARE(kind->currentText(), QStringLiteral("免税"));
            click(&w, QStringLiteral("Command3"));
            QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("开出商品明细添加成功！")});
        }
        // A line stored directly, which the checks below expect to carry the kind 税率.
        storeLine(QStringLiteral("113"), QStringLiteral("0.13"), QStringLiteral("1"));
        QCOMPARE(storedLines().at(0).rateKind, QStringLiteral("免税"));
        QCOMPARE(storedLines().at(1).rateKind, QStringLiteral("税率"));

        const QStringList after = {QStringLiteral("免税"), QStringLiteral("零税率")};
        for (int i = 0; i < 2; ++i) {
            LineEditDialog w(m_f->db(), storedLines().at(i));
            auto* kind = control<QComboBox>(&w, QStringLiteral("税率类型"));
            QCOMPARE(kind->currentText(), storedLines().at(i).rateKind);
            retype(field(&w, QStringLiteral("税率")), QStringLiteral("0"));
            QCOMPARE(kind->currentText(), after.at(i));
            click(&w, QStringLiteral("Command3"));
            QCOMPARE(storedLines().at(i).rateKind, after.at(i));
        }
    }
};

// QTEST_MAIN builds the application object that the widget tests need and runs every private slot
// in turn.
QTEST_MAIN(TestLineWindows)
#include "test_linewindows.moc"
