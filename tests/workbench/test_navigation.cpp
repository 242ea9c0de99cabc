// Previous and next in the order of entry, and the search by number.
#include "workbenchfixture.h"

#include "../support/windowtest.h"
#include "base/numbertext.h"

// Each test gets a new WorkbenchFixture in init, and cleanup checks that the fixture's dialogs
// have nothing left to report before the fixture is destroyed.
class TestNavigation : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    // A new fixture per test keeps invoices and queued dialog answers from one test out of the
    // next.
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        // finish() must return an empty QString; any other text fails the test and appears as the
        // difference in the QCOMPARE output.
        QCOMPARE(f->dialogs().finish(), QString());
        // The reset comes after the check, so the fixture is still alive while finish() inspects
        // its dialogs.
        f.reset();
    }

    // The entry order is 3, 9, 1, 5. After 9 is removed, the steps must walk 3 → 1 → 5, which is
    // not the numeric order 1, 3, 5, and the deleted entry leaves no stop.
    void followsTheOrderOfEntryOverGaps() {
        // Entered in this order; numbers out of order; the second one deleted.
        f->addInvoice(QStringLiteral("00000003"));
        f->addInvoice(QStringLiteral("00000009"));
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000005"));
        // The removal goes straight through InvoiceStore before the window opens, so the window
        // never loads 00000009.
        QVERIFY(InvoiceStore(f->db()).remove(QStringLiteral("00000009")).ok());
        MainWindow& w = f->open();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000005")); // the latest by number

        // At the last entered invoice, 下一条 only shows a message and the form stays where it was.
        f->click(QStringLiteral("下一条"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("此条记录已是最后一条记录！")});
        // The end message carries no icon, unlike a warning.
        QCOMPARE(f->dialogs().shown().first().icon, Dialogs::Icon::None);
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000005"));

        f->click(QStringLiteral("上一条"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        f->click(QStringLiteral("上一条"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        // 00000003 was entered first and its ID reads 1, so the ID follows entry order and not the
        // invoice number.
        QCOMPARE(f->text(QStringLiteral("ID")), QStringLiteral("1"));
        f->click(QStringLiteral("上一条"));
        // lastText is used because the dialog list keeps growing through the test.
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("此条记录已是第一条记录！"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        f->click(QStringLiteral("下一条"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        // Over the whole walk only the two end messages appear; an ordinary step shows no dialog.
        QCOMPARE(f->dialogs().shown().size(), 2);
        // Loading invoices by stepping never marks the form as changed.
        QVERIFY(!w.form().isChanged());
    }

    // With no invoices stored, both buttons still report their end message instead of doing
    // nothing, and the texts come in click order.
    void nothingShownGivesTheEndMessages() {
        f->open();
        f->click(QStringLiteral("上一条"));
        f->click(QStringLiteral("下一条"));
        QCOMPARE(f->dialogs().texts(), (QStringList{QStringLiteral("此条记录已是第一条记录！"),
                                                    QStringLiteral("此条记录已是最后一条记录！")}));
    }

    // Every row runs against invoices 1 to 3, and the window opens on 00000003. An expected shown
    // number of 00000003 therefore means the form did not move, and an empty message means no
    // dialog was expected.
    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << QStringLiteral("00000002") << QStringLiteral("00000002") << QString();
        QTest::newRow("number whose value is one")
            << QStringLiteral("00000001") << QStringLiteral("00000001") << QString();
        QTest::newRow("full-width digits")
            << QStringLiteral("００００００02") << QStringLiteral("00000002") << QString();
        QTest::newRow("blanks around")
            << QStringLiteral(" 00000002 ") << QStringLiteral("00000002") << QString();
        QTest::newRow("unknown number stays and says so")
            << QStringLiteral("00000077") << QStringLiteral("00000003")
            << QStringLiteral("未找到发票号为“00000077”的发票！");
        // "1" is not padded to 00000001. The search looks for the text as typed, so it finds
        // nothing, while "00000001" in the row above does find it.
        QTest::newRow("one is just a number")
            << QStringLiteral("1") << QStringLiteral("00000003") << QStringLiteral("未找到发票号为“1”的发票！");
        // Letters and an empty field are rejected as no number at all, with a different message
        // from the not-found one.
        QTest::newRow("letters") << QStringLiteral("NO0002") << QStringLiteral("00000003")
                                 << QStringLiteral("请输入正确的发票号查询！");
        QTest::newRow("empty") << QString() << QStringLiteral("00000003")
                               << QStringLiteral("请输入正确的发票号查询！");
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        f->addInvoice(QStringLiteral("00000003"));
        MainWindow& w = f->open();
        // The window must be active for the mouse click on the field and for the focus check
        // further down.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* field = f->find<QLineEdit>(QStringLiteral("搜索发票号"));
        // The field starts with the text 发票号, and the click empties it before typing.
        QCOMPARE(field->text(), QStringLiteral("发票号"));
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->text().isEmpty());
        windowtest::typeText(field, typed);
        f->click(QStringLiteral("搜索发票"));
        QCOMPARE(w.form().shownNumber(), shown);
        // The form's own 发票号 field must agree with the number the form reports.
        QCOMPARE(f->text(QStringLiteral("发票号")), shown);
        if (message.isEmpty()) {
            QVERIFY(f->dialogs().shown().isEmpty());
            QCOMPARE(field->text(), hemlun::asciiNumberText(typed)); // full-width digits become plain ones
        } else {
            QCOMPARE(f->dialogs().texts(), QStringList{message});
            // A number not found stays to be corrected; what is no number is cleared.
            QCOMPARE(field->text(), message.startsWith(QStringLiteral("未找到")) ? typed : QString());
            // QTRY_VERIFY retries until its timeout, because focus may come back to the field only
            // after the message closes.
            QTRY_VERIFY(field->hasFocus());
        }
        QVERIFY(!w.form().isChanged());
    }

    // Return in the field starts the same search as the button. setText fills the field directly,
    // without the click that clears its starting text.
    void enterInTheSearchFieldSearches() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        MainWindow& w = f->open();
        QLineEdit* field = f->find<QLineEdit>(QStringLiteral("搜索发票号"));
        field->setText(QStringLiteral("00000001"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
    }

    // In new mode, stepping loads a stored invoice into the form but keeps isAddingNew, so a save
    // takes the insert path.
    void navigatingDuringNewKeepsTheNewMode() {
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货甲"));
        f->addInvoice(QStringLiteral("00000001"), buyer, seller);
        f->addInvoice(QStringLiteral("00000002"), buyer, seller);
        MainWindow& w = f->open();
        f->click(QStringLiteral("新增发票"));
        f->click(QStringLiteral("上一条"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QVERIFY(w.form().isAddingNew());
        // Saving now would insert a copy of a stored invoice: the duplicate check refuses it.
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("发票号不能重复，请重新输入发票号！")});
        // The newest entered invoice is still 00000002, so the refused save inserted nothing.
        QCOMPARE(InvoiceStore(f->db()).lastEntered().value()->number, QStringLiteral("00000002"));
    }

    // Typed changes are not dropped by a step or a search without a word; leaving clears the flag.
    void leavingUnsavedChangesAsksFirst_data() {
        // target is where each button leads from 00000002. The search row goes to 00000003 because
        // the test puts that number in the search field beforehand.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("上一条") << QStringLiteral("上一条") << QStringLiteral("00000001");
        QTest::newRow("下一条") << QStringLiteral("下一条") << QStringLiteral("00000003");
        QTest::newRow("搜索发票") << QStringLiteral("搜索发票") << QStringLiteral("00000003");
    }
    // The test views 00000002 and fills the search field so the search row has a target. Typing
    // into X_备注1 is what marks the form changed.
    void leavingUnsavedChangesAsksFirst() {
        QFETCH(QString, button);
        QFETCH(QString, target);
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        f->addInvoice(QStringLiteral("00000003"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000002")));
        f->find<QLineEdit>(QStringLiteral("搜索发票号"))->setText(QStringLiteral("00000003"));
        f->type(QStringLiteral("X_备注1"), QStringLiteral("还没保存"));

        // The answer is queued before the click, and the fixture gives it when the question
        // appears.
        f->dialogs().answerQuestion(false); // 否: stay, typing intact
        f->click(button);
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("当前发票有未保存的修改，是否放弃修改？")});
        // With 否 as the default answer, pressing Enter keeps the edits.
        QCOMPARE(f->dialogs().shown().last().defaultAnswer, Dialogs::Default::No);
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000002"));
        QCOMPARE(f->text(QStringLiteral("X_备注1")), QStringLiteral("还没保存"));
        QVERIFY(w.form().isChanged());

        f->dialogs().answerQuestion(true); // 是: leave
        f->click(button);
        QCOMPARE(w.form().shownNumber(), target);
        // The target shows its stored 备注1. The check below shows that 00000002 in the store also
        // still has 备注1, so leaving discarded the typed text and did not save it.
        QCOMPARE(f->text(QStringLiteral("X_备注1")), QStringLiteral("备注1"));
        QVERIFY(!w.form().isChanged());
        QCOMPARE(InvoiceStore(f->db()).byNumber(QStringLiteral("00000002")).value()->remarks[0],
                 QStringLiteral("备注1"));
    }
};

// QTEST_MAIN creates a GUI application, which the windows shown here need.
QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
