/*
 * Drives the goods edit and goods list dialogs as a user would, and checks what they show, which
 * messages they raise and what reaches the goods table. Each test gets a new TestFixture from
 * init. store() wraps the fixture's database in a GoodsStore to insert and read records, while the
 * fixture's scripted dialogs record every message box and answer questions. Edit-dialog fields are
 * found by their names: 税率 the rate, 含税单价 the price with tax and 不含税单价 the price without tax,
 * which the tests expect to equal price / (1 + rate). Command3 saves, and cleanup fails the test
 * on any problem the scripted dialogs collected.
 */
#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "masterdata/goodseditdialog.h"
#include "masterdata/goodslistdialog.h"
#include "pricing/reversecalculatordialog.h"
#include "pricing/taxratecalculatordialog.h"
#include "ui/scripteddialogs.h"

#include <QTreeView>

using namespace windowtest;

namespace {
// The one message the goods dialog shows when the rate or the price with tax is not a number, and
// when it is asked to save without a rate.
const QString kNotNumeric = QStringLiteral("请输入数字类型字符串！");

// Builds a record whose prices agree at the default 0.17 rate, since 117 / 1.17 = 100. Passing an
// empty rate gives a record the dialog cannot derive a price from.
Goods goods(const QString& name, const QString& rate = QStringLiteral("0.17")) {
    Goods g;
    g.name = name;
    g.specModel = QStringLiteral("A-3");
    g.unit = QStringLiteral("把");
    g.priceWithTax = QStringLiteral("117");
    g.priceNet = QStringLiteral("100");
    g.taxRate = rate;
    return g;
}
} // namespace

class TestGoodsWindows : public QObject {
    Q_OBJECT

    std::optional<TestFixture> m_f;

    // A new store over the fixture's database on each call, so the test reads what the dialogs
    // wrote.
    GoodsStore store() { return GoodsStore(m_f->db()); }

private slots:
    // Runs before each test function and replaces the fixture, so no test sees another's records
    // or recorded messages.
    void init() {
        m_f.emplace();
    }
    void cleanup() {
        // The problems are taken and the fixture destroyed before the check, because a failing
        // QVERIFY2 returns from the slot at once and would skip the reset.
        const QString problems = m_f->dialogs().finish();
        m_f.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Each row types a price at a rate and expects price / (1 + rate). For example, 117 / 1.17 =
    // 100, 10 / 1.17 = 8.547008547… shown as 8.54700855, 234000 / 1.17 = 200000 and 113 / 1.13 =
    // 100.
    void priceWithoutTaxFollowsTheTypedPrice_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("net");
        QTest::newRow("117") << "0.17"
                             << "117"
                             << "100";
        QTest::newRow("10") << "0.17"
                            << "10"
                            << "8.54700855";
        QTest::newRow("five digits") << "0.17"
                                     << "12345.67"
                                     << "10551.854701";
        QTest::newRow("six digits") << "0.17"
                                    << "234000"
                                    << "200000";
        QTest::newRow("rate 0.13") << "0.13"
                                   << "113"
                                   << "100";
    }
    void priceWithoutTaxFollowsTheTypedPrice() {
        QFETCH(QString, rate);
        QFETCH(QString, price);
        QFETCH(QString, net);
        GoodsEditDialog w(m_f->db(), std::nullopt);
        QCOMPARE(field(&w, QStringLiteral("税率"))->text(), QStringLiteral("0.13"));
        // A new record opens at 0.13, so setText puts the row's rate in place before the price is
        // typed.
        field(&w, QStringLiteral("税率"))->setText(rate);
        typeText(field(&w, QStringLiteral("含税单价")), price);
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), net);
        // A numeric price and rate raise no message.
        QVERIFY(m_f->dialogs().texts().isEmpty());
    }

    void priceThatIsNoNumberIsEmptied() {
        GoodsEditDialog w(m_f->db(), std::nullopt);
        field(&w, QStringLiteral("税率"))->setText(QStringLiteral("0.17"));
        QLineEdit* price = field(&w, QStringLiteral("含税单价"));
        typeText(price, QStringLiteral("1"));
        // 1 / 1.17 = 0.854700854…, which is shown as 0.85470085.
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("0.85470085"));
        // Deleting the last character: the handler sees the empty text.
        QTest::keyClick(price, Qt::Key_Backspace);
        // An empty price counts as no number, so removing the only digit raises the message once.
        QCOMPARE(m_f->dialogs().texts(), QStringList{kNotNumeric});
        // The 2 derives 2 / 1.17 = 1.70940171. The following x raises the second message and
        // empties the field, while the derived value stays and no third message comes from the
        // emptying.
        typeText(price, QStringLiteral("2x"));
        QCOMPARE(m_f->dialogs().texts().size(), 2);
        QVERIFY(price->text().isEmpty());
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("1.70940171"));
    }

    void rateThatIsNoNumberIsReportedTwiceAndEmptied() {
        GoodsEditDialog w(m_f->db(), std::nullopt);
        field(&w, QStringLiteral("税率"))->setText(QStringLiteral("0.17"));
        typeText(field(&w, QStringLiteral("含税单价")), QStringLiteral("117"));
        // typeText appends, so the rate becomes 0.17a. That one bad character is expected to give
        // two messages and leave the rate empty.
        typeText(field(&w, QStringLiteral("税率")), QStringLiteral("a"));
        QCOMPARE(m_f->dialogs().texts(), (QStringList{kNotNumeric, kNotNumeric}));
        QVERIFY(field(&w, QStringLiteral("税率"))->text().isEmpty());

        // Without a rate the price without tax stays as it was.
        typeText(field(&w, QStringLiteral("含税单价")), QStringLiteral("0"));
        // The 0 is appended to 117, making 1170, and with the rate empty nothing can be derived.
        // The result is a third message, while 不含税单价 keeps 100.
        QCOMPARE(m_f->dialogs().texts().size(), 3);
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("1170"));
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("100"));

        // Without a rate there is no price without tax to store: saving says so and stores nothing.
        typeText(field(&w, QStringLiteral("商品名称")), QStringLiteral("办公椅"));
        click(&w, QStringLiteral("Command3"));
        // The save is stopped with the same message, and the goods table stays empty.
        QCOMPARE(m_f->dialogs().lastText(), kNotNumeric);
        QVERIFY(store().list()->isEmpty());
    }

    // 不含税单价 always follows 含税单价 and 税率: a changed rate derives it at once, and saving
    // derives it once more, so the stored record is consistent whatever was typed into it.
    void priceWithoutTaxFollowsTheRate() {
        // The stored record holds 117 at 0.17, with 100 without tax.
        const qint64 id = store().insert(goods(QStringLiteral("办公椅"))).value();
        Goods stored = *store().byId(id).value();
        GoodsEditDialog w(m_f->db(), stored);
        QLineEdit* rate = field(&w, QStringLiteral("税率"));
        QLineEdit* net = field(&w, QStringLiteral("不含税单价"));
        QCOMPARE(net->text(), QStringLiteral("100"));
        retype(rate, QStringLiteral("0.13"));
        // retype replaces the rate, so 117 / 1.13 = 103.539823…, which is shown as 103.53982301.
        QCOMPARE(net->text(), QStringLiteral("103.53982301"));
        // Typed over by hand, then saved: stored as derived.
        retype(net, QStringLiteral("100"));
        // Clears the recorded messages so that only the save message is left to compare.
        m_f->dialogs().clearShown();
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("商品信息修改成功！")});
        stored = *store().byId(id).value();
        QCOMPARE(stored.priceWithTax, QStringLiteral("117"));
        // The hand-typed 100 has been replaced by the value derived again on saving.
        QCOMPARE(stored.priceNet, QStringLiteral("103.53982301"));
        QCOMPARE(stored.taxRate, QStringLiteral("0.13"));
    }

    // Full-width digits and point, as a Chinese input method types them, are the ASCII ones.
    void takesFullWidthNumbers() {
        GoodsEditDialog w(m_f->db(), std::nullopt);
        // retype empties the field before typing, which raises the message once, and the
        // full-width text ends up as 0.13.
        retype(field(&w, QStringLiteral("税率")), QStringLiteral("０．１３"));
        m_f->dialogs().clearShown(); // the emptying on the way said it needs a number
        typeText(field(&w, QStringLiteral("含税单价")), QStringLiteral("１１３"));
        QCOMPARE(field(&w, QStringLiteral("税率"))->text(), QStringLiteral("0.13"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("113"));
        // 113 / 1.13 = 100.
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("100"));
        QVERIFY(m_f->dialogs().texts().isEmpty());
    }

    void openingARecordWithoutARateSaysSoOnce() {
        // The record has no rate, so loading it during construction raises exactly one message,
        // and the other fields still load.
        GoodsEditDialog w(m_f->db(), goods(QStringLiteral("办公椅"), QString()));
        QCOMPARE(m_f->dialogs().texts(), QStringList{kNotNumeric});
        QCOMPARE(field(&w, QStringLiteral("商品名称"))->text(), QStringLiteral("办公椅"));
    }

    // Each row fills one more field, so each row stops at the next check in save order: name, then
    // price with tax, then price without tax.
    void saveChecksInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << ""
                              << ""
                              << ""
                              << "请输入商品名称！";
        QTest::newRow("price") << "椅"
                               << ""
                               << ""
                               << "请输入含税单价！";
        QTest::newRow("price without tax") << "椅"
                                           << "117"
                                           << ""
                                           << "请输入不含税单价！";
    }
    void saveChecksInOrder() {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, net);
        QFETCH(QString, message);
        GoodsEditDialog w(m_f->db(), std::nullopt);
        field(&w, QStringLiteral("商品名称"))->setText(name);
        field(&w, QStringLiteral("含税单价"))->setText(price);
        // Setting 不含税单价 after 含税单价 overwrites whatever the price derived, so the third row saves
        // with a price but an empty price without tax.
        field(&w, QStringLiteral("不含税单价"))->setText(net);
        click(&w, QStringLiteral("Command3"));
        QCOMPARE(m_f->dialogs().texts(), QStringList{message});
        // Only the first failing check is reported, under the title 软件提示. The dialog is not
        // accepted and nothing is stored.
        QCOMPARE(m_f->dialogs().shown().last().title, QStringLiteral("软件提示"));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(store().list()->isEmpty());
    }

    void addStoresTrimmedTextsAtTheDefaultRate() {
        GoodsListDialog w(m_f->db());
        // ListView1 is the goods list, and it starts empty on a new fixture.
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        QCOMPARE(list->model()->rowCount(), 0);
        // The import button, named 导出, reads 导入&R and stays disabled because no importer was set.
        QCOMPARE(control<QPushButton>(&w, QStringLiteral("导出"))->text(), QStringLiteral("导入&R"));
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("导出"))->isEnabled());
        // withModal runs the first lambda, which opens the editor through 新增, then runs the second
        // lambda on the modal editor. Its result tells whether such an editor appeared.
        QVERIFY(withModal<GoodsEditDialog>(
            [&] { click(&w, QStringLiteral("新增")); },
            [](GoodsEditDialog* editor) {
                typeText(field(editor, QStringLiteral("商品名称")), QStringLiteral(" 办公椅 "));
                typeText(field(editor, QStringLiteral("规格型号")), QStringLiteral("A-3 "));
                typeText(field(editor, QStringLiteral("含税单价")), QStringLiteral("113"));
                click(editor, QStringLiteral("Command3"));
            }));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("商品信息新增成功！")});
        const Goods stored = store().list()->value(0);
        QCOMPARE(stored.name, QStringLiteral("办公椅"));
        QCOMPARE(stored.specModel, QStringLiteral("A-3"));
        QCOMPARE(stored.priceNet, QStringLiteral("100"));
        // Surrounding spaces are trimmed before storing. With no rate typed, the default 0.13
        // applies: 113 / 1.13 = 100.
        QCOMPARE(stored.taxRate, QStringLiteral("0.13"));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("办公椅"));
        // The new row is listed with its name in column 1, and it is selected.
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 0);
    }

    void modifyStoresTrimmedTextsAndListsThemAsTyped() {
        const qint64 first = store().insert(goods(QStringLiteral("办公椅"))).value();
        const qint64 second = store().insert(goods(QStringLiteral("书桌"))).value();
        GoodsListDialog w(m_f->db());
        QTreeView* list = control<QTreeView>(&w, QStringLiteral("ListView1"));
        QCOMPARE(list->model()->rowCount(), 2);
        w.show(); // a double-click needs the rows on screen
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 1 holds the second record. The single click before the double-click makes that row
        // current where the mouse lands.
        list->setCurrentIndex(list->model()->index(1, 0));
        QVERIFY(withModal<GoodsEditDialog>(
            [&] {
                const QPoint row = list->visualRect(list->model()->index(1, 1)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
            },
            [second](GoodsEditDialog* editor) {
                QCOMPARE(field(editor, QStringLiteral("ID"))->text(), QString::number(second));
                QCOMPARE(field(editor, QStringLiteral("商品名称"))->text(), QStringLiteral("书桌"));
                // typeText appends, so the name becomes 书桌 followed by a space.
                typeText(field(editor, QStringLiteral("商品名称")), QStringLiteral(" "));
                click(editor, QStringLiteral("Command3"));
            }));
        QCOMPARE(m_f->dialogs().texts(), QStringList{QStringLiteral("商品信息修改成功！")});
        // The list shows the name as typed, while the store keeps it trimmed and leaves the first
        // record untouched.
        QCOMPARE(list->model()->index(1, 1).data().toString(), QStringLiteral("书桌 "));
        QCOMPARE(store().byId(second).value()->name, QStringLiteral("书桌"));
        QCOMPARE(store().byId(first).value()->name, QStringLiteral("办公椅"));

        // Declining keeps both records but leaves the selection on row 0. The confirmed second
        // delete therefore removes the first record, and the second record remains.
        m_f->dialogs().answerQuestion(false);
        click(&w, QStringLiteral("删除"));
        QCOMPARE(m_f->dialogs().lastText(), QStringLiteral("确认删除第[%1]条商品信息吗?").arg(second));
        QCOMPARE(store().list()->size(), 2);
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 0);
        m_f->dialogs().answerQuestion(true);
        click(&w, QStringLiteral("删除"));
        QCOMPARE(store().list()->size(), 1);
        QCOMPARE(store().list()->value(0).id, second);
    }

    // The calculator works at 17 percent; the window shows the price without tax of its own rate.
    void reverseCalculatorFillsThePrices() {
        GoodsEditDialog w(m_f->db(), std::nullopt);
        field(&w, QStringLiteral("税率"))->setText(QStringLiteral("0.13"));
        QVERIFY(withModal<ReverseCalculatorDialog>(
            [&] { click(&w, QStringLiteral("反推计算")); },
            [](ReverseCalculatorDialog* calculator) {
                typeText(field(calculator, QStringLiteral("总金额")), QStringLiteral("234"));
                typeText(field(calculator, QStringLiteral("数量")), QStringLiteral("2"));
                click(calculator, QStringLiteral("Command1"));
            }));
        // The calculator's 234 for 2 gives 117 with tax per unit. The window derives its own price
        // without tax at 0.13, 117 / 1.13 = 103.53982301, and keeps its rate.
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("117"));
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("103.53982301"));
        QCOMPARE(field(&w, QStringLiteral("税率"))->text(), QStringLiteral("0.13"));

        // The rate calculator only has to open as a modal from 税率计算; its lambda does nothing.
        QVERIFY(withModal<TaxRateCalculatorDialog>([&] { click(&w, QStringLiteral("税率计算")); },
                                                   [](TaxRateCalculatorDialog*) {}));
    }
};

QTEST_MAIN(TestGoodsWindows)
#include "test_goodswindows.moc"
