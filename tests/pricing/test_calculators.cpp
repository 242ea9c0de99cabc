/*
 * These tests drive the two calculator dialogs through their widgets, while a ScriptedDialogs
 * recorder captures the message texts and titles they show. ReverseCalculatorDialog recalculates
 * both unit prices on every edit of 总金额 or 数量, empties a field when it refuses non-numeric text,
 * and on Command1 (确认) hands the prices to its GoodsPriceTarget. TaxRateCalculatorDialog computes
 * 含税单价 from 不含税单价 on 计算, and offers 复制 and 重置. Each test creates a fresh recorder in init, and
 * cleanup fails the test when finish() reports anything. Worked-example rows are shared with the
 * rule tests, so both layers must agree.
 */
#include "../support/windowtest.h"
#include "pricing/goodspricetarget.h"
#include "pricing/reversecalculatordialog.h"
#include "pricing/taxratecalculatordialog.h"
#include "ui/scripteddialogs.h"
#include "workedexamples.h"

using namespace windowtest;

namespace {
// A refused keystroke shows this text twice: once for the typed character and once for the
// emptying that follows.
const QString kNotNumeric = QStringLiteral("请输入数字类型字符串！");

// The receiver that 确认 hands prices to; it keeps the last pair it got, so tests can check what was
// passed or that nothing was.
struct PriceSink : GoodsPriceTarget {
    QString withTax;
    QString net;
    void setGoodsPrices(const QString& taxIncludedPrice, const QString& taxExcludedPrice) override {
        withTax = taxIncludedPrice;
        net = taxExcludedPrice;
    }
};
} // namespace

class TestCalculators : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;

private slots:
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup() {
        // finish() is read and the recorder released before the check, because a failing QVERIFY2
        // leaves cleanup at once.
        const QString problems = m_dialogs->finish();
        m_dialogs.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void reverseWorkedExamples_data() { workedexamples::addReverseCalculatorColumnsAndRows(); }
    void reverseWorkedExamples() {
        QFETCH(QString, total);
        QFETCH(QString, quantity);
        QFETCH(QString, withTax);
        QFETCH(QString, withoutTax);
        PriceSink sink;
        ReverseCalculatorDialog w(nullptr, &sink);
        // Real keystrokes go in one character at a time, so every intermediate value is calculated
        // too, and none may raise a message.
        QTest::keyClicks(field(&w, QStringLiteral("总金额")), total);
        QTest::keyClicks(field(&w, QStringLiteral("数量")), quantity);
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), withTax);
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), withoutTax);
        QVERIFY(m_dialogs->texts().isEmpty());

        // Command1 is 确认; it accepts the dialog and passes the exact displayed texts to the sink.
        click(&w, QStringLiteral("Command1"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(sink.withTax, withTax);
        QCOMPARE(sink.net, withoutTax);
    }

    void reverseRecalculatesAfterEveryDigit() {
        ReverseCalculatorDialog w;
        QTest::keyClicks(field(&w, QStringLiteral("总金额")), QStringLiteral("100"));
        QLineEdit* quantity = field(&w, QStringLiteral("数量"));
        // Total 100 and quantity 1 give 100 and 85.47008547; typing 0 makes the quantity 10,
        // giving 10 and 10 / 1.17 → 8.54700855.
        QTest::keyClicks(quantity, QStringLiteral("1"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("100"));
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("85.47008547"));
        QTest::keyClicks(quantity, QStringLiteral("0"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("10"));
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("8.54700855"));
    }

    void reverseResultsStayEmptyUntilUsable() {
        ReverseCalculatorDialog w;
        QLineEdit* quantity = field(&w, QStringLiteral("数量"));
        // No total yet, then a quantity of 0 (on the way to 0.5): nothing to show, nothing to say.
        QTest::keyClicks(quantity, QStringLiteral("2"));
        QVERIFY(field(&w, QStringLiteral("含税单价"))->text().isEmpty());
        // retype empties the quantity, and clearShown drops whatever that caused, so the later
        // check covers only the steps that follow.
        retype(quantity, QString());
        m_dialogs->clearShown();
        QTest::keyClicks(field(&w, QStringLiteral("总金额")), QStringLiteral("10"));
        // A quantity of 0 is a number but cannot divide, so the results stay empty and no message
        // appears.
        QTest::keyClicks(quantity, QStringLiteral("0"));
        QVERIFY(field(&w, QStringLiteral("含税单价"))->text().isEmpty());
        QVERIFY(field(&w, QStringLiteral("不含税单价"))->text().isEmpty());
        QTest::keyClicks(quantity, QStringLiteral(".5"));
        // Quantity 0.5 gives 10 / 0.5 = 20.
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("20"));
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // The results always belong to the 总金额 and 数量 shown, whichever is typed first or changed
    // last; when either is no longer usable they are emptied, and 确认 then hands nothing over.
    void reverseResultsFollowBothFields() {
        PriceSink sink;
        // Both fields are preset, so a refused 确认 shows up as values left at "kept".
        sink.withTax = sink.net = QStringLiteral("kept");
        ReverseCalculatorDialog w(nullptr, &sink);
        QLineEdit* total = field(&w, QStringLiteral("总金额"));
        QLineEdit* quantity = field(&w, QStringLiteral("数量"));
        QLineEdit* withTax = field(&w, QStringLiteral("含税单价"));
        QLineEdit* net = field(&w, QStringLiteral("不含税单价"));

        // With the quantity typed first, nothing appears until the total arrives: 100 / 2 = 50,
        // and 50 / 1.17 = 42.735042735… → 42.73504274.
        typeText(quantity, QStringLiteral("2"));
        QVERIFY(withTax->text().isEmpty());
        typeText(total, QStringLiteral("100"));
        QCOMPARE(withTax->text(), QStringLiteral("50"));
        QCOMPARE(net->text(), QStringLiteral("42.73504274"));
        QVERIFY(m_dialogs->texts().isEmpty());

        // Replacing the total recalculates from the current quantity: 300 / 2 = 150, and 150 /
        // 1.17 → 128.20512821.
        retype(total, QStringLiteral("300"));
        QCOMPARE(withTax->text(), QStringLiteral("150"));
        QCOMPARE(net->text(), QStringLiteral("128.20512821"));

        m_dialogs->clearShown();
        // The letter empties the whole total, not just the letter, and the results are emptied
        // with it.
        typeText(total, QStringLiteral("x"));
        QCOMPARE(m_dialogs->texts(), (QStringList{kNotNumeric, kNotNumeric}));
        QVERIFY(total->text().isEmpty());
        QVERIFY(withTax->text().isEmpty());
        QVERIFY(net->text().isEmpty());

        m_dialogs->clearShown();
        // With no total the prices are empty, so 确认 only asks for both inputs and leaves the
        // dialog open.
        click(&w, QStringLiteral("Command1"));
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请输入开票总金额和数量！")});
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(sink.withTax, QStringLiteral("kept"));
        QCOMPARE(sink.net, QStringLiteral("kept"));

        // A quantity of zero leaves nothing to hand over either; Enter is 确认.
        typeText(total, QStringLiteral("234"));
        retype(quantity, QStringLiteral("0"));
        m_dialogs->clearShown();
        // QDialog presses its default button on Return only while that button is visible, so the
        // dialog is shown first.
        w.show();
        QTest::keyClick(quantity, Qt::Key_Return);
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("请输入开票总金额和数量！")});
        QCOMPARE(sink.withTax, QStringLiteral("kept"));
    }

    // A Chinese input method in full-width mode: the digits count as typed, without a message.
    void reverseTakesFullWidthDigits() {
        PriceSink sink;
        ReverseCalculatorDialog w(nullptr, &sink);
        // Full-width digits and the full-width point are stored as ASCII 234.0, and 234 / 2 = 117,
        // with 117 / 1.17 = 100.
        typeText(field(&w, QStringLiteral("总金额")), QStringLiteral("２３４．０"));
        typeText(field(&w, QStringLiteral("数量")), QStringLiteral("２"));
        QCOMPARE(field(&w, QStringLiteral("总金额"))->text(), QStringLiteral("234.0"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), QStringLiteral("117"));
        QCOMPARE(field(&w, QStringLiteral("不含税单价"))->text(), QStringLiteral("100"));
        QVERIFY(m_dialogs->texts().isEmpty());
    }

    // Tab goes from input to input; the results are for reading.
    void tabSkipsTheResults() {
        ReverseCalculatorDialog reverse;
        TaxRateCalculatorDialog taxRate;
        for (QDialog* w : {static_cast<QDialog*>(&reverse), static_cast<QDialog*>(&taxRate)}) {
            w->show();
            // The window must be active before focus and Tab keys reach its widgets.
            QApplication::setActiveWindow(w);
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit* first = w->findChildren<QLineEdit*>().first();
            first->setFocus();
            QSet<QWidget*> reached;
            // Eight Tabs outnumber the inputs, so focus goes round at least once and the set holds
            // every widget Tab can reach.
            for (int i = 0; i < 8; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached.insert(QApplication::focusWidget());
            }
            QVERIFY(!reached.contains(field(w, QStringLiteral("含税单价"))));
            // Reaching the first field again shows Tab cycles through the inputs rather than
            // stopping.
            QVERIFY(reached.contains(first));
            if (w == &reverse) {
                // In the reverse dialog both inputs can be reached but neither result; the
                // tax-rate dialog is only checked to skip 含税单价.
                QVERIFY(reached.contains(field(w, QStringLiteral("数量"))));
                QVERIFY(!reached.contains(field(w, QStringLiteral("不含税单价"))));
            }
            w->hide();
        }
    }

    void reverseRefusesTextsThatAreNoNumber_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("数量") << "数量";
        QTest::newRow("总金额") << "总金额";
    }
    void reverseRefusesTextsThatAreNoNumber() {
        QFETCH(QString, fieldName);
        ReverseCalculatorDialog w;
        QLineEdit* f = field(&w, fieldName);
        QTest::keyClicks(f, QStringLiteral("5"));
        // Typing 5 is valid; discarding anything recorded so far keeps the count below to the
        // letter alone.
        m_dialogs->clearShown();
        // The typed letter and the emptying that follows are two changes, each reported.
        QTest::keyClicks(f, QStringLiteral("a"));
        QCOMPARE(m_dialogs->texts(), (QStringList{kNotNumeric, kNotNumeric}));
        // The message box title is checked on the first message only.
        QCOMPARE(m_dialogs->shown().first().title, QStringLiteral("软件提示"));
        QVERIFY(f->text().isEmpty());
    }

    void reverseResetEmptiesEveryField() {
        ReverseCalculatorDialog w;
        QTest::keyClicks(field(&w, QStringLiteral("总金额")), QStringLiteral("234"));
        QTest::keyClicks(field(&w, QStringLiteral("数量")), QStringLiteral("2"));
        // Command2 resets; the valid typing raised no message, so both not-numeric messages come
        // from emptying the inputs.
        click(&w, QStringLiteral("Command2"));
        for (const QString& name : {QStringLiteral("总金额"), QStringLiteral("数量"),
                                    QStringLiteral("含税单价"), QStringLiteral("不含税单价")})
            QVERIFY2(field(&w, name)->text().isEmpty(), qPrintable(name));
        QCOMPARE(m_dialogs->texts(), (QStringList{kNotNumeric, kNotNumeric}));
    }

    void reverseConfirmNeedsAGoodsWindow() {
        ReverseCalculatorDialog w;
        // Without a GoodsPriceTarget there is nowhere to hand prices to, so 确认 starts disabled.
        QVERIFY(!control<QPushButton>(&w, QStringLiteral("Command1"))->isEnabled());
    }

    void taxRateCalculates_data() {
        // 含税单价 is preset to 1, so the rows whose input is refused show that result left unchanged,
        // with their message.
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("withTax");
        QTest::newRow("100") << "100"
                             << ""
                             << "117";
        QTest::newRow("8.54700855") << "8.54700855"
                                    << ""
                                    << "10.0000000035";
        QTest::newRow("0.5") << "0.5"
                             << ""
                             << "0.585";
        QTest::newRow("empty") << ""
                               << "请输入不含税单价！"
                               << "1";
        // "1o0" holds a letter o, not a zero, so it is refused as non-numeric rather than read as
        // 100.
        QTest::newRow("no number") << "1o0"
                                   << "请输入数字类型字符串！"
                                   << "1";
    }
    void taxRateCalculates() {
        QFETCH(QString, net);
        QFETCH(QString, message);
        QFETCH(QString, withTax);
        TaxRateCalculatorDialog w;
        field(&w, QStringLiteral("含税单价"))->setText(QStringLiteral("1"));
        QTest::keyClicks(field(&w, QStringLiteral("不含税单价")), net);
        click(&w, QStringLiteral("计算"));
        QCOMPARE(field(&w, QStringLiteral("含税单价"))->text(), withTax);
        QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void taxRateCopiesAndResets() {
        TaxRateCalculatorDialog w;
        // Nothing to copy: nothing is said.
        click(&w, QStringLiteral("复制"));
        QVERIFY(m_dialogs->texts().isEmpty());

        QTest::keyClicks(field(&w, QStringLiteral("不含税单价")), QStringLiteral("100"));
        click(&w, QStringLiteral("计算"));
        click(&w, QStringLiteral("复制"));
        // The copy goes through Dialogs::current(), whose clipboardText() then holds the computed
        // 117.
        QCOMPARE(Dialogs::current().clipboardText(), QStringLiteral("117"));
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("复制成功")});

        click(&w, QStringLiteral("重置"));
        QVERIFY(field(&w, QStringLiteral("不含税单价"))->text().isEmpty());
        QVERIFY(field(&w, QStringLiteral("含税单价"))->text().isEmpty());
    }
};

// QTEST_MAIN creates the application object that the dialogs need.
QTEST_MAIN(TestCalculators)
#include "test_calculators.moc"
