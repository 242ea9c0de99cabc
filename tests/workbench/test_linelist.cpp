// The main window's side of the goods lines: adding, opening for edit and deleting.
#include "workbenchfixture.h"

#include "../support/windowtest.h"
#include "pricing/lineeditdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/goodsstore.h"

#include <QPushButton>

using windowtest::withModal;

// Each test function, and each data row, gets a fresh WorkbenchFixture from init; cleanup fails
// the test when f->dialogs().finish() returns any non-empty text, and only then destroys the
// fixture.
class TestLineList : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    // A negative row double-clicks empty list space instead of a row: 10 px from the viewport's
    // left edge and 5 px above its bottom. This is how the tests reach a list with no rows.
    void doubleClickLines(int row) {
        QTreeWidget* list = f->lines();
        const QPoint at = row < 0 ? QPoint(10, list->viewport()->height() - 5)
                                  : list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    // The shown invoice 00000001 has 办公椅 (amount 0.1, tax 0.2) and 桌子 (100, 17), so 总金额 is 0.1 +
    // 0.2 + 100 + 17 = 117.30. The 台灯 line belongs to 00000002 and must never enter these totals.
    void deletingLinesRewritesTheTotals() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        f->addLine(QStringLiteral("00000002"), QStringLiteral("台灯"), QStringLiteral("1"), QStringLiteral("0.13"));
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"),
                                        QStringLiteral("0.1"), QStringLiteral("0.2"));
        const qint64 second = f->addLine(QStringLiteral("00000001"), QStringLiteral("桌子"),
                                         QStringLiteral("100"), QStringLiteral("17"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001"))); // an older invoice than the latest
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.30"));

        // No still reloads, and deletes nothing.
        f->dialogs().answerQuestion(false);
        // Command5 is the delete button here. The scripted No answers its question, so the list
        // still holds both lines.
        f->click(QStringLiteral("Command5"));
        QCOMPARE(f->dialogs().texts(),
                 QStringList{QStringLiteral("确认删除第[1]条开出信息明细吗?")}); // the row, not the key
        QCOMPARE(f->dialogs().shown().last().defaultAnswer, Dialogs::Default::No); // Enter keeps it
        QCOMPARE(f->lines()->topLevelItemCount(), 2);

        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("Command5"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QCOMPARE(f->lines()->topLevelItemCount(), 1);
        // The remaining row's column 0 holds the line's id, so this shows the first line, 办公椅, was
        // the one deleted.
        QCOMPARE(f->lines()->topLevelItem(0)->text(0), QString::number(second));
        QVERIFY(f->lines()->topLevelItem(0)->isSelected());
        // With only 桌子 left, the net is 100 and the total is 100 + 17 = 117, which reads 壹佰壹拾柒圆整
        // in words.
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("100.00"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.00"));
        QCOMPARE(f->text(QStringLiteral("大写金额")), QStringLiteral("壹佰壹拾柒圆整"));

        // The last line gone: zero totals.
        f->dialogs().answerQuestion(true);
        // Deleting the last line must zero the displayed totals, store the invoice total as "0",
        // leave the amount in words empty and not mark the form as changed.
        f->click(QStringLiteral("Command5"));
        QCOMPARE(f->lines()->topLevelItemCount(), 0);
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("0.00"));
        QCOMPARE(f->text(QStringLiteral("总税额")), QStringLiteral("0.00"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("0.00"));
        QVERIFY(f->text(QStringLiteral("大写金额")).isEmpty());
        QCOMPARE(f->stored(QStringLiteral("00000001"))->total, QStringLiteral("0"));
        QVERIFY(!w.form().isChanged());
    }

    // Two workstations edit one line (a second connection plays the other): the line window's save
    // over their change writes nothing and offers 重新载入 (their invoice shows) or 取消 (the window
    // stays as typed); deleting the line asks again.
    void aLineChangedElsewhereIsNotWrittenOver_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("windowStays");
        QTest::newRow("show theirs") << QStringLiteral("重新载入") << false;
        QTest::newRow("keep typing") << QStringLiteral("取消") << true;
    }
    void aLineChangedElsewhereIsNotWrittenOver() {
        QFETCH(QString, choice);
        QFETCH(bool, windowStays);
        const QString n = QStringLiteral("00000001");
        f->addInvoice(n);
        f->addLine(n, QStringLiteral("办公椅"), QStringLiteral("100"), QStringLiteral("17"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // A second connection on the same database description writes as the other workstation
        // would, beneath the open window.
        auto other = Database::open(f->db().description());
        QVERIFY2(other.ok(), qPrintable(other.error()));
        // theirsChange rewrites the first line's amount through the other connection. A failing
        // QVERIFY inside this lambda returns only from the lambda.
        const auto theirsChange = [&](const QString& amount) {
            InvoiceLine theirs = InvoiceStore(**other).lines(n).value().value(0);
            theirs.amount = amount;
            QVERIFY(InvoiceStore(**other).updateLine(theirs, n).ok());
        };
        bool stayed = false;
        QVERIFY(withModal<LineEditDialog>([&] { doubleClickLines(0); },
                                          [&](LineEditDialog* edit) {
                                              // Their change lands while the edit window is open,
                                              // so the window's save (Command3) meets a line it no
                                              // longer holds.
                                              theirsChange(QStringLiteral("200"));
                                              f->dialogs().answerChoice(choice);
                                              windowtest::click(edit, QStringLiteral("Command3"));
                                              stayed = edit->isVisible();
                                              // The window is closed either way, so withModal can
                                              // return whichever choice was made.
                                              edit->reject();
                                          }));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("该发票已被其他工作站修改")});
        QCOMPARE(f->dialogs().shown().first().kind, ScriptedDialogs::Kind::Choice);
        QCOMPARE(stayed, windowStays);
        // Under both choices the stored amount stays 200, theirs: the window's save wrote nothing.
        QCOMPARE(InvoiceStore(f->db()).lines(n).value().value(0).amount, QStringLiteral("200"));
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("200.00"));

        // Changed once more elsewhere: the delete asks again, and No keeps the line.
        theirsChange(QStringLiteral("300"));
        const QString question = QStringLiteral("确认删除第[1]条开出信息明细吗?");
        // Answers are queued in order. Yes goes to the plain delete question, then No to the
        // repeated question that carries the conflict notice, so the line survives the second ask.
        f->dialogs().clearShown();
        f->dialogs().answerQuestion(true);
        f->dialogs().answerQuestion(false);
        f->click(QStringLiteral("Command5"));
        QCOMPARE(f->dialogs().texts(),
                 (QStringList{question, QStringLiteral("该发票已被其他工作站修改，") + question}));
        QCOMPARE(InvoiceStore(f->db()).lines(n).value().size(), 1);
        // Shows 300, their latest amount, which means the delete attempt reloaded the invoice.
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("300.00"));
    }

    void deleteWithoutASelectedLineAsksNothing() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("100"),
                   QStringLiteral("17"));
        f->open();
        f->lines()->clearSelection();
        f->click(QStringLiteral("Command5"));
        QVERIFY(f->dialogs().shown().isEmpty());
        QCOMPARE(InvoiceStore(f->db()).lines(QStringLiteral("00000001")).value().size(), 1);
        // Nothing was asked or deleted, yet the list was reloaded: the first row is selected again
        // after clearSelection.
        QVERIFY(f->lines()->topLevelItem(0)->isSelected()); // reloaded
    }

    void doubleClickOnANewInvoiceAsksToSaveFirst() {
        f->addInvoice(QStringLiteral("00000001"));
        f->open();
        f->click(QStringLiteral("新增发票"));
        // An unsaved new invoice has no rows, so the double-click lands on empty space.
        doubleClickLines(-1);
        QCOMPARE(f->dialogs().texts(),
                 QStringList{QStringLiteral("请先保存新增发票的数据，再添加商品信息！")});
    }

    // The goods record carries price 117 with tax, net 100 and rate 0.17. Command4 opens the entry
    // window, and its Command3 saves one line, giving a total of 117.00.
    void addLineStoresAndShowsTheLine() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        Goods chair;
        chair.name = QStringLiteral("办公椅");
        chair.unit = QStringLiteral("把");
        chair.priceWithTax = QStringLiteral("117");
        chair.priceNet = QStringLiteral("100");
        chair.taxRate = QStringLiteral("0.17");
        QVERIFY(GoodsStore(f->db()).insert(chair).ok());
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));

        const bool opened = withModal<LineEntryDialog>(
            [&] { f->click(QStringLiteral("Command4")); },
            [&](LineEntryDialog* entry) {
                QCOMPARE(entry->invoiceNumber(), QStringLiteral("00000001"));
                QCOMPARE(w.form().tips().hint(), QStringLiteral("先在商品库中添加商品\n\n然后再添加"
                                                                "商品明细，请勿直接修改"));
                windowtest::click(entry, QStringLiteral("Command3"));
            });
        QVERIFY(opened);
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("开出商品明细添加成功！")});
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QCOMPARE(f->lines()->topLevelItemCount(), 1);
        QCOMPARE(f->lines()->topLevelItem(0)->text(2), QStringLiteral("办公椅"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.00"));
        QCOMPARE(f->text(QStringLiteral("大写金额")), QStringLiteral("壹佰壹拾柒圆整"));
    }

    // open() shows 00000002 here, as the edit window's invoice number shows. second is the id of
    // its first line, which becomes row 0.
    void doubleClickOpensTheRightLineWindow() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        const qint64 second = f->addLine(QStringLiteral("00000002"), QStringLiteral("桌子"),
                                         QStringLiteral("100"), QStringLiteral("17"));
        f->addLine(QStringLiteral("00000002"), QStringLiteral("柜子"), QStringLiteral("50"),
                   QStringLiteral("8.5"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // With rows: the edit window takes the selected row as displayed.
        QVERIFY(withModal<LineEditDialog>(
            [&] { doubleClickLines(0); },
            [&](LineEditDialog* edit) {
                QCOMPARE(windowtest::field(edit, QStringLiteral("ID"))->text(), QString::number(second));
                QCOMPARE(edit->invoiceNumber(), QStringLiteral("00000002"));
                QCOMPARE(windowtest::field(edit, QStringLiteral("含税单价"))->text(), QStringLiteral("117"));
            }));

        // A saved invoice without lines: the entry window.
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        QVERIFY(withModal<LineEntryDialog>(
            [&] { doubleClickLines(-1); },
            [&](LineEntryDialog* entry) { QCOMPARE(entry->invoiceNumber(), QStringLiteral("00000001")); }));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
    }

    // A number stored with a blank ("00000005 ") shows trimmed in the list; the line actions still
    // rewrite the totals of that invoice, not of no invoice at all.
    void lineActionsKeepTheTotalsOfANumberWithABlank() {
        const QString number = QStringLiteral("00000005 ");
        f->addInvoice(number);
        f->addLine(number, QStringLiteral("办公椅"), QStringLiteral("100"), QStringLiteral("17"));
        f->addLine(number, QStringLiteral("桌子"), QStringLiteral("200"), QStringLiteral("34"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(f->lines()->topLevelItem(0)->text(1), QStringLiteral("00000005"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("351.00"));

        // Edit: the quantity of the first line from 2 to 3.
        QVERIFY(withModal<LineEditDialog>(
            [&] { doubleClickLines(0); },
            [&](LineEditDialog* edit) {
                QCOMPARE(edit->invoiceNumber(), number);
                windowtest::retype(windowtest::field(edit, QStringLiteral("数量")), QStringLiteral("3"));
                windowtest::click(edit, QStringLiteral("Command3"));
            }));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("开出商品明细修改成功！")});
        // The second line nets 200, so the first nets 300 after the quantity change. Its tax is 51
        // at 0.17, giving a total of 300 + 200 + 51 + 34 = 585.
        QCOMPARE(f->stored(number)->totalNet, QStringLiteral("500"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("585.00"));

        f->dialogs().clearShown();
        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("Command5"));
        // Exactly one dialog appears, the question; no error follows.
        QCOMPARE(f->dialogs().shown().size(), 1); // the question, no database error
        // Only 桌子 is left, with 200 net + 34 tax = 234.
        QCOMPARE(f->stored(number)->totalNet, QStringLiteral("200"));
        QCOMPARE(f->stored(number)->total, QStringLiteral("234"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("234.00"));
    }

    // A cell of the list typed into (F2) and left with Enter stores the line with its amounts
    // derived as the line window derives them; Esc leaves it as stored; text that is no number is
    // refused as in the line window.
    void cellsTypedInTheList_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        // The stored line's fields in this order, joined by '|'. Column 5 is 数量, 6 is 含税单价 and 9
        // is 税率.
        QTest::addColumn<QString>("stored"); // 数量|含税单价|税率|单价|金额|税额|含税总额
        QTest::addColumn<QString>("said");
        // Traced from a line priced 100 net, 117 with tax, rate 0.17. Quantity 3 gives 3 × 100 =
        // 300, tax 51, total 351. Price with tax 234 gives net 200, amount 400, tax 68, total 468.
        // Rate 0 makes the net price equal 117, the amount 234 and the tax 0.
        QTest::newRow("数量") << 5 << "3" << int(Qt::Key_Return) << "3|117|0.17|100|300|51|351" << "";
        QTest::newRow("含税单价") << 6 << "234" << int(Qt::Key_Return) << "2|234|0.17|200|400|68|468" << "";
        QTest::newRow("税率") << 9 << "0" << int(Qt::Key_Return) << "2|117|0|117|234|0|234" << "";
        // Esc and refused text leave the line as addLine stored it, with 含税总额 still empty.
        QTest::newRow("Esc") << 5 << "9" << int(Qt::Key_Escape) << "2|117|0.17|100|200|34|" << "";
        QTest::newRow("no number") << 5 << "x" << int(Qt::Key_Return) << "2|117|0.17|100|200|34|"
                                   << "请输入数字类型字符串！";
    }
    void cellsTypedInTheList() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, stored);
        QFETCH(QString, said);
        const QString n = QStringLiteral("00000001");
        f->addInvoice(n);
        f->addLine(n, QStringLiteral("办公椅"), QStringLiteral("200"), QStringLiteral("34"));
        const qint64 version = f->stored(n)->rowVersion;
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeWidget* list = f->lines();
        list->setFocus();
        // The current column picks which cell F2 opens for typing.
        list->setCurrentItem(list->topLevelItem(0), column);
        QTest::keyClick(list, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != list);
        // Ctrl+A selects the cell's old text so that the typed keys replace it instead of
        // appending.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        WorkbenchFixture::typeKeys(editor, typed);
        QTest::keyClick(editor, Qt::Key(key));
        // The commit after Enter may be queued; waiting and processing events lets it reach the
        // database before the line is read back.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        const InvoiceLine l = InvoiceStore(f->db()).lines(n).value().value(0);
        QCOMPARE(QStringList({l.quantity, l.unitPriceWithTax, l.taxRate, l.unitPrice, l.amount, l.tax, l.totalWithTax})
                     .join(QLatin1Char('|')),
                 stored);
        QCOMPARE(f->dialogs().texts(), said.isEmpty() ? QStringList() : QStringList{said});
        QCOMPARE(f->stored(n)->rowVersion > version, key == Qt::Key_Return && said.isEmpty());
        // The cell shows the stored value of its own column: quantity for 5, price with tax for 6,
        // otherwise the rate.
        QCOMPARE(list->topLevelItem(0)->text(column), QStringList(stored.split(QLatin1Char('|')))
                                                          .value(column == 5 ? 0 : column == 6 ? 1 : 2));
    }
};

QTEST_MAIN(TestLineList)
#include "test_linelist.moc"
