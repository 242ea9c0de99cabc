// New, cancel new, save (insert and update), delete, and the codes on screen.
#include "workbenchfixture.h"

#include <QPushButton>
#include <QRadioButton>

// Drives MainWindow through the fixture: widgets are found by object name, and message boxes are
// answered from answers scripted in f->dialogs() before the click that raises them.
class TestInvoiceEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    // A new invoice with everything the insert checks for.
    void fillNewInvoice(const QString& number) {
        // The new invoice is started first so that the typed number, area code, the first buyer
        // and seller in each name list, and a cipher from write84 land in an unsaved invoice.
        f->click(QStringLiteral("新增发票"));
        f->type(QStringLiteral("发票号"), number);
        f->type(QStringLiteral("地区代码"), QStringLiteral("4400"));
        f->choose(QStringLiteral("G_名称"), 0);
        f->choose(QStringLiteral("X_名称"), 0);
        f->click(QStringLiteral("write84"));
    }

    // A press and release by mouse, not setChecked, because
    // keyboardSelectionOfAVersionSwitchesNothing shows a plain check change regenerates nothing.
    void pressOption(const QString& name) {
        QTest::mousePress(f->find<QRadioButton>(name), Qt::LeftButton);
        QTest::mouseRelease(f->find<QRadioButton>(name), Qt::LeftButton);
    }

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    // Any text from finish() fails the test before the fixture and its database go away.
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void newOnAnEmptyTableStartsClean() {
        MainWindow& w = f->open();
        // On an empty table there is no last invoice to propose from, so number and area code stay
        // blank and the date is today's.
        f->click(QStringLiteral("新增发票"));
        QVERIFY(w.form().isAddingNew());
        QVERIFY(!w.form().isChanged());
        QVERIFY(f->text(QStringLiteral("发票号")).isEmpty());
        QVERIFY(f->text(QStringLiteral("地区代码")).isEmpty());
        QCOMPARE(f->find<QDateEdit>(QStringLiteral("开票日期"))->date(), QDate::currentDate());
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("0"));
        // While adding, DelAdd is visible and the six listed buttons are disabled, so another new,
        // a delete or a line edit cannot start before this one is saved or cancelled.
        QVERIFY(f->find<QPushButton>(QStringLiteral("DelAdd"))->isVisibleTo(&w));
        for (const char* name : {"新增发票", "删除发票", "Command2", "Command3", "Command4", "Command5"})
            QVERIFY2(!f->find<QPushButton>(QString::fromUtf8(name))->isEnabled(), name);
        QCOMPARE(w.form().tips().hint(),
                 QStringLiteral(
                     "新增发票步骤：\n\n1.录入发票基本信息！(请勿录入商品信息)\n\n2.点击保存发票！\n\n3."
                     "点击添加商品信息！"));
    }

    void newProposesFromTheLastEnteredInvoice_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("proposed");
        // 00000099 + 1 gives 00000100: the carry keeps the eight-digit width.
        QTest::newRow("carry") << QStringList{QStringLiteral("00000099")} << QStringLiteral("00000100");
        // 99999999 + 1 gives 100000000; the number grows to nine digits rather than wrapping.
        QTest::newRow("past eight digits")
            << QStringList{QStringLiteral("99999999")} << QStringLiteral("100000000");
        // 00000007 was entered after 00000050, so the proposal is 00000007 + 1 = 00000008, not
        // 00000051.
        QTest::newRow("order of entry, not of number")
            << QStringList{QStringLiteral("00000050"), QStringLiteral("00000007")}
            << QStringLiteral("00000008");
        // A last number that is not all digits gives no proposal at all.
        QTest::newRow("not a number") << QStringList{QStringLiteral("NO.12")} << QString();
    }
    void newProposesFromTheLastEnteredInvoice() {
        QFETCH(QStringList, numbers);
        QFETCH(QString, proposed);
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货甲"));
        // Each invoice gets area code 3100 and a line, so the new invoice can be seen to take the
        // area code but neither the lines nor any other field.
        for (const QString& n : numbers) {
            InvoiceHeader h = WorkbenchFixture::header(n, buyer, seller);
            h.areaCode = QStringLiteral("3100");
            f->addInvoice(h);
            f->addLine(n, QStringLiteral("办公椅"), QStringLiteral("100"), QStringLiteral("17"));
        }
        MainWindow& w = f->open();
        // Shown and active, so that focusWidget below reports where the form put the keyboard
        // focus.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f->click(QStringLiteral("新增发票"));
        QCOMPARE(f->text(QStringLiteral("发票号")), proposed);
        QCOMPARE(f->text(QStringLiteral("地区代码")), QStringLiteral("3100"));
        for (const char* name :
             {"校验码", "购货ID", "销货ID", "G_识别号", "G_开户行", "X_识别号", "X_地址电话", "密码区1",
              "密码区4", "X_备注1", "X_备注4", "X_收款人", "X_复核", "X_开票人", "大写金额"})
            QVERIFY2(f->text(QString::fromUtf8(name)).isEmpty(), name);
        // No party shows unchosen: a name without its key would be refused at the save.
        QVERIFY(f->combo(QStringLiteral("G_名称"))->currentText().isEmpty());
        QVERIFY(f->combo(QStringLiteral("X_名称"))->currentText().isEmpty());
        // The proposed number takes the keys, selected.
        QCOMPARE(QApplication::focusWidget(), f->find<QLineEdit>(QStringLiteral("发票号")));
        QCOMPARE(f->find<QLineEdit>(QStringLiteral("发票号"))->selectedText(), proposed);
        QCOMPARE(f->lines()->topLevelItemCount(), 0);
        // A new invoice starts on version 84 and is still unchanged after all this filling.
        QVERIFY(f->find<QRadioButton>(QStringLiteral("版本84"))->isChecked());
        QVERIFY(!w.form().isChanged());
    }

    void insertChecksInOrder_data() {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // With everything empty, the number check must be the one that speaks.
        QTest::newRow("everything empty")
            << QStringLiteral("all")
            << QStringLiteral("发票号为主关键字，不能为空如果不需要打印，请在打印选项中设置不打印！")
            << QStringLiteral("发票号");
        // Blanks alone count as an empty number, so the number is trimmed before it is checked.
        QTest::newRow("number of blanks only")
            << QStringLiteral("blank number")
            << QStringLiteral("发票号为主关键字，不能为空如果不需要打印，请在打印选项中设置不打印！")
            << QStringLiteral("发票号");
        QTest::newRow("area code") << QStringLiteral("地区代码") << QStringLiteral("地区代码不能为空！")
                                   << QStringLiteral("地区代码");
        // Emptying the buyer's tax id counts as no buyer. Emptying the cipher too shows the buyer
        // is checked first.
        QTest::newRow("buyer before cipher")
            << QStringLiteral("G_识别号+密码区1") << QStringLiteral("购货单位不能为空！")
            << QStringLiteral("G_名称");
        // The cipher is checked before the seller; no focus is expected for it.
        QTest::newRow("cipher before seller")
            << QStringLiteral("密码区1+X_识别号") << QStringLiteral("密码区字符串不能为空！") << QString();
        QTest::newRow("seller") << QStringLiteral("X_识别号") << QStringLiteral("销货单位不能为空！")
                                << QStringLiteral("X_名称");
        QTest::newRow("number with a letter") << QStringLiteral("NO.12") << QStringLiteral("发票号只能由数字0-9组成！")
                                              << QStringLiteral("发票号");
        // One digit over the 20 allowed.
        QTest::newRow("number of 21 digits") << QStringLiteral("123456789012345678901")
                                             << QStringLiteral("发票号最多20位！") << QStringLiteral("发票号");
        // After trimming, this is 00000001, already stored by the test, so the duplicate check
        // finds it.
        QTest::newRow("duplicate number")
            << QStringLiteral("duplicate") << QStringLiteral("发票号不能重复，请重新输入发票号！")
            << QStringLiteral("发票号");
    }
    void insertChecksInOrder() {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        f->addBuyer(QStringLiteral("购货甲"));
        f->addSeller(QStringLiteral("销货甲"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        fillNewInvoice(QStringLiteral("00000002"));
        // The emptied column names what to do: a keyword, a number to type, or '+'-separated field
        // names to clear.
        if (emptied == QLatin1String("all")) {
            for (const char* name : {"发票号", "地区代码", "G_识别号", "密码区1", "X_识别号"})
                f->type(QString::fromUtf8(name), QString());
        } else if (emptied == QLatin1String("blank number")) {
            f->type(QStringLiteral("发票号"), QStringLiteral("   "));
        } else if (emptied == QLatin1String("NO.12") || emptied.startsWith(QLatin1String("1234"))) {
            f->type(QStringLiteral("发票号"), emptied);
        } else if (emptied == QLatin1String("duplicate")) {
            f->type(QStringLiteral("发票号"), QStringLiteral(" 00000001 ")); // the same number, trimmed
        } else {
            for (const QString& name : emptied.split(QLatin1Char('+')))
                f->type(name, QString());
        }
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{message});
        // Refusals show no icon and carry the application title.
        QCOMPARE(f->dialogs().shown().first().icon, Dialogs::Icon::None);
        QCOMPARE(f->dialogs().shown().first().title, kAppTitle);
        if (!focus.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refused insert leaves the form adding, with nothing stored under the new number.
        QVERIFY(w.form().isAddingNew());
        QVERIFY(!f->stored(QStringLiteral("00000002")).has_value());
    }

    void insertStoresTheNewInvoice() {
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货甲"));
        MainWindow& w = f->open();
        fillNewInvoice(QStringLiteral("00000001"));
        // An apostrophe and double quotes, which the insert must store unchanged.
        f->type(QStringLiteral("X_备注1"), QStringLiteral("O'Neil \"引号\""));
        f->find<QDateEdit>(QStringLiteral("开票日期"))->setDate(QDate(2026, 5, 9));
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("发票信息添加成功！")});

        const std::optional<InvoiceHeader> h = f->stored(QStringLiteral("00000001"));
        QVERIFY(h.has_value());
        QCOMPARE(h->areaCode, QStringLiteral("4400"));
        QCOMPARE(h->date, QStringLiteral("2026-05-09"));
        QCOMPARE(h->buyerId, QString::number(buyer));
        QCOMPARE(h->sellerId, QString::number(seller));
        QCOMPARE(h->version, QStringLiteral("84"));
        // The payee was not typed; it comes from the seller chosen in fillNewInvoice.
        QCOMPARE(h->payee, QStringLiteral("收款甲"));
        QCOMPARE(h->remarks[0], QStringLiteral("O'Neil \"引号\""));
        QVERIFY(h->checkCode.isEmpty());
        // Stored as 0 while the screen shows 0.00, as checked below.
        QCOMPARE(h->total, QStringLiteral("0"));
        const std::optional<CipherArea> c = InvoiceStore(f->db()).cipher(QStringLiteral("00000001")).value();
        QVERIFY(c.has_value());
        // The stored cipher is what write84 put on screen.
        QCOMPARE(c->lines[3], f->text(QStringLiteral("密码区4")));

        QVERIFY(!w.form().isAddingNew());
        QVERIFY(!w.form().isChanged());
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("0.00"));
        // After the insert the buttons disabled while adding are enabled again.
        for (const char* name : {"新增发票", "删除发票", "Command4", "Command5"})
            QVERIFY2(f->find<QPushButton>(QString::fromUtf8(name))->isEnabled(), name);

        // Stored, the new invoice has nothing left to cancel.
        QVERIFY(!f->find<QPushButton>(QStringLiteral("DelAdd"))->isVisibleTo(&w));
    }

    void cancelNewShowsTheLatestAgain() {
        // Two invoices in entry order 00000003, 00000001, so 下一条 has somewhere to move to before
        // the new one starts.
        f->addInvoice(QStringLiteral("00000003"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        f->click(QStringLiteral("下一条"));
        f->click(QStringLiteral("新增发票"));
        f->click(QStringLiteral("DelAdd"));
        QVERIFY(!w.form().isAddingNew());
        // Cancelling drops the unsaved invoice and shows 00000003 again, unchanged, with DelAdd
        // hidden and the buttons back.
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        QVERIFY(!w.form().isChanged());
        QVERIFY(!f->find<QPushButton>(QStringLiteral("DelAdd"))->isVisibleTo(&w));
        QVERIFY(f->find<QPushButton>(QStringLiteral("新增发票"))->isEnabled());
        QVERIFY(f->find<QPushButton>(QStringLiteral("Command4"))->isEnabled());
    }

    void updateSavesWhatIsShown() {
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        f->type(QStringLiteral("X_复核"), QStringLiteral("新复核"));
        // An emptied check code must be saved as empty, not kept from the stored row.
        f->type(QStringLiteral("校验码"), QString());
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        QCOMPARE(f->stored(QStringLiteral("00000001"))->reviewer, QStringLiteral("新复核"));
        QVERIFY(f->stored(QStringLiteral("00000001"))->checkCode.isEmpty());
        QVERIFY(!w.form().isChanged());
    }

    void updateThatReachesNoInvoiceSavesNothing_data() {
        QTest::addColumn<QString>("typedNumber");
        QTest::addColumn<QString>("message");
        // The form refuses to change a saved invoice's number, whether or not the typed number
        // belongs to another invoice.
        QTest::newRow("number of another invoice")
            << QStringLiteral("00000002")
            << QStringLiteral("已保存发票的发票号不能在此修改，未保存任何修改！");
        QTest::newRow("number nobody has")
            << QStringLiteral("00000077")
            << QStringLiteral("已保存发票的发票号不能在此修改，未保存任何修改！");
        // An empty typed number selects the case where the invoice is removed under the form
        // instead.
        QTest::newRow("invoice deleted meanwhile") << QString() << QStringLiteral("该发票已被其他工作站删除");
    }
    void updateThatReachesNoInvoiceSavesNothing() {
        QFETCH(QString, typedNumber);
        QFETCH(QString, message);
        f->addInvoice(QStringLiteral("00000002"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        f->type(QStringLiteral("X_备注1"), QStringLiteral("改过"));
        // Removed through the store directly, as another workstation would.
        if (typedNumber.isEmpty())
            QVERIFY(InvoiceStore(f->db()).remove(QStringLiteral("00000001")).ok());
        else
            f->type(QStringLiteral("发票号"), typedNumber);
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{message});
        // 00000002 keeps its original remark and 00000077 never appears, so neither refused save
        // touched another row.
        QCOMPARE(f->stored(QStringLiteral("00000002"))->remarks[0], QStringLiteral("备注1"));
        QVERIFY(!f->stored(QStringLiteral("00000077")).has_value());
        // The form stays changed so the typed remark is not lost.
        QVERIFY(w.form().isChanged());
    }

    // Another workstation saved the shown invoice since it was shown (a second connection plays
    // it): the save is refused, nothing is written over theirs, and the operator chooses.
    void aSaveOverAnotherWorkstationsChangeAsksWhatToDo_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("shownNumber");
        QTest::addColumn<QString>("shownRemark");
        QTest::addColumn<bool>("changed");
        const QString refused = QStringLiteral("该发票已被其他工作站修改");
        // Reloading shows their remark and leaves nothing unsaved.
        QTest::newRow("show theirs") << QStringLiteral("重新载入") << QStringList{refused}
                                     << QStringLiteral("00000001") << QStringLiteral("他们的") << false;
        // Under the first number no invoice holds, with a cipher area still to be made for it.
        QTest::newRow("keep mine as a new invoice")
            << QStringLiteral("另存为新发票")
            << QStringList{refused, QStringLiteral("密码区字符串不能为空！")} << QStringLiteral("00000004")
            << QStringLiteral("我的") << true;
        // Cancelling keeps the typed remark on screen, still unsaved, with their row untouched.
        QTest::newRow("neither") << QStringLiteral("取消") << QStringList{refused}
                                 << QStringLiteral("00000001") << QStringLiteral("我的") << true;
    }
    void aSaveOverAnotherWorkstationsChangeAsksWhatToDo() {
        QFETCH(QString, choice);
        QFETCH(QStringList, texts);
        QFETCH(QString, shownNumber);
        QFETCH(QString, shownRemark);
        QFETCH(bool, changed);
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货乙"));
        f->addInvoice(QStringLiteral("00000001"), buyer, seller);
        f->addInvoice(QStringLiteral("00000003"), buyer, seller);
        f->addInvoice(QStringLiteral("00000002"), buyer, seller); // the last entered
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("100"),
                   QStringLiteral("17"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        f->type(QStringLiteral("X_备注1"), QStringLiteral("我的"));

        auto other = Database::open(f->db().description());
        QVERIFY2(other.ok(), qPrintable(other.error()));
        InvoiceHeader theirs = InvoiceStore(**other).byNumber(QStringLiteral("00000001")).value().value();
        theirs.remarks[0] = QStringLiteral("他们的");
        // One row written with their remark and the fixture cipher, moving the invoice on since
        // the form showed it.
        QCOMPARE(InvoiceStore(**other).update(theirs, WorkbenchFixture::cipher()).value(), 1);

        // The answer is scripted before the click that asks.
        f->dialogs().answerChoice(choice);
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), texts);
        // The first message is the choice offered after the refusal, not a plain notice.
        QCOMPARE(f->dialogs().shown().first().kind, ScriptedDialogs::Kind::Choice);
        // Whichever choice is made, their remark stays stored.
        QCOMPARE(f->stored(QStringLiteral("00000001"))->remarks[0], QStringLiteral("他们的"));
        QCOMPARE(w.form().isChanged(), changed);
        QCOMPARE(f->text(QStringLiteral("发票号")), shownNumber);
        QCOMPARE(f->text(QStringLiteral("X_备注1")), shownRemark);
        if (shownNumber == QLatin1String("00000004")) {
            // What was typed stays as a new invoice, without the other invoice's lines, cipher area
            // and check code; nothing is stored until it has its own.
            QVERIFY(!f->stored(shownNumber).has_value());
            QVERIFY(f->text(QStringLiteral("校验码")).isEmpty());
            QVERIFY(f->text(QStringLiteral("密码区1")).isEmpty());
            QCOMPARE(f->lines()->topLevelItemCount(), 0);
            // 新增发票 disabled shows the form is adding the new invoice.
            QVERIFY(!f->find<QPushButton>(QStringLiteral("新增发票"))->isEnabled());
        }
    }

    // The form's own line windows raise the invoice's row version too: after one, the header typed
    // before it is saved without a refusal.
    void aLineChangedHereDoesNotRefuseTheSave() {
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        f->type(QStringLiteral("X_备注1"), QStringLiteral("我的"));
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("100"),
                   QStringLiteral("17"));
        // The reload takes the row version the line raised, so the header typed before it is not
        // treated as stale.
        w.form().reload(); // as after a line window
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        QCOMPARE(f->stored(QStringLiteral("00000001"))->remarks[0], QStringLiteral("我的"));
        // The save writes the typed remark and the totals the reload brought from the new line.
        QCOMPARE(f->stored(QStringLiteral("00000001"))->totalNet, QStringLiteral("100"));
    }

    // Deleting an invoice another workstation changed or deleted since it was shown: asked again,
    // or told.
    void deletingAnInvoiceChangedElsewhereAsksAgain_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("again");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("kept");
        const QString sure = QStringLiteral("确定要删除此项开票信息吗？");
        const QString changed = QStringLiteral("该发票已被其他工作站修改，确定仍要删除此项开票信息吗？");
        // Their added line changes the invoice; both questions are answered yes, so it is deleted
        // anyway.
        QTest::newRow("changed, deleted all the same")
            << QStringLiteral("line") << true
            << QStringList{sure, changed, QStringLiteral("此开票信息删除成功！")} << false;
        // The second question is answered no and must default to No, so a stray Enter keeps the
        // invoice.
        QTest::newRow("changed, kept")
            << QStringLiteral("line") << false << QStringList{sure, changed} << true;
        // An invoice already deleted elsewhere is only reported, with no second question.
        QTest::newRow("deleted") << QStringLiteral("delete") << false
                                 << QStringList{sure, QStringLiteral("该发票已被其他工作站删除")} << false;
    }
    void deletingAnInvoiceChangedElsewhereAsksAgain() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, again);
        QFETCH(QStringList, texts);
        QFETCH(bool, kept);
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        MainWindow& w = f->open();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000002"));
        auto other = Database::open(f->db().description());
        QVERIFY2(other.ok(), qPrintable(other.error()));
        InvoiceStore theirs(**other);
        if (meanwhile == QLatin1String("line")) {
            InvoiceLine l;
            l.invoiceNumber = QStringLiteral("00000002");
            l.amount = QStringLiteral("5");
            QVERIFY(theirs.addLine(l).ok());
        } else {
            QVERIFY(theirs.remove(QStringLiteral("00000002")).ok());
        }
        f->dialogs().answerQuestion(true);
        if (meanwhile == QLatin1String("line"))
            f->dialogs().answerQuestion(again, Dialogs::Default::No);
        f->click(QStringLiteral("删除发票"));
        QCOMPARE(f->dialogs().texts(), texts);
        QCOMPARE(f->stored(QStringLiteral("00000002")).has_value(), kept);
        // After a deletion the form moves to 00000001; otherwise it stays on 00000002.
        QCOMPARE(w.form().shownNumber(), kept ? QStringLiteral("00000002") : QStringLiteral("00000001"));
    }

    void saveWithNoInvoiceShownSavesNothing() {
        f->open();
        // Inserted after the window loaded on an empty table, so the form has no invoice shown.
        f->addInvoice(QStringLiteral("00000001")); // stored since the window loaded
        f->type(QStringLiteral("发票号"), QStringLiteral("00000001"));
        f->type(QStringLiteral("X_备注1"), QStringLiteral("覆盖"));
        // Typing a stored number does not make the form show it; the save finds no shown invoice
        // and writes nothing.
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(),
                 QStringList{QStringLiteral("未找到发票号为00000001的发票，未保存任何修改！")});
        QCOMPARE(f->stored(QStringLiteral("00000001"))->remarks[0], QStringLiteral("备注1"));
    }

    void deleteRemovesHeaderCipherAndLines() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        f->addLine(QStringLiteral("00000002"), QStringLiteral("办公椅"), QStringLiteral("100"),
                   QStringLiteral("17"));
        MainWindow& w = f->open();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000002"));

        // The first deletion is declined so the question's icon, title and default can be checked
        // while nothing changes.
        f->dialogs().answerQuestion(false);
        f->click(QStringLiteral("删除发票"));
        QCOMPARE(f->dialogs().shown().first().icon, Dialogs::Icon::Question);
        QCOMPARE(f->dialogs().shown().first().title, kAppTitle);
        QCOMPARE(f->dialogs().shown().first().defaultAnswer, Dialogs::Default::No); // Enter keeps it
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("确定要删除此项开票信息吗？")});
        QVERIFY(f->stored(QStringLiteral("00000002")).has_value());

        f->dialogs().clearShown();
        f->type(QStringLiteral("发票号"), QStringLiteral("00000001")); // the invoice on screen is meant
        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("删除发票"));
        QCOMPARE(f->dialogs().texts(), (QStringList{QStringLiteral("确定要删除此项开票信息吗？"),
                                                    QStringLiteral("此开票信息删除成功！")}));
        QVERIFY(!f->stored(QStringLiteral("00000002")).has_value());
        QVERIFY(f->stored(QStringLiteral("00000001")).has_value());
        // The cipher area goes with the header, as the name of the test says the lines do.
        QVERIFY(!InvoiceStore(f->db()).cipher(QStringLiteral("00000002")).value().has_value());
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QVERIFY(!w.form().isChanged());

        // The number comes back for the next invoice, without the old lines.
        f->click(QStringLiteral("新增发票"));
        QCOMPARE(f->text(QStringLiteral("发票号")), QStringLiteral("00000002"));
        QVERIFY(InvoiceStore(f->db()).lines(QStringLiteral("00000002")).value().isEmpty());
    }

    void deletingTheOnlyInvoiceLeavesAnEmptyWindow() {
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("删除发票"));
        // With no invoice left, the number and ID fields are empty.
        QVERIFY(w.form().shownNumber().isEmpty());
        QVERIFY(f->text(QStringLiteral("发票号")).isEmpty());
        QVERIFY(f->text(QStringLiteral("ID")).isEmpty());
        f->dialogs().clearShown();
        // A second delete finds nothing shown and says so instead of asking.
        f->click(QStringLiteral("删除发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("没有可删除的开票信息！")});
    }

    void cipherAndCheckCodeChangeOnlyTheScreen() {
        // Scripted random values make what write84 and Command1 produce repeatable.
        f->random() = hemlun::ScriptedRandomSource({0.99, 0.0});
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        f->click(QStringLiteral("write84"));
        // Version 84 gives four cipher lines of 21 characters each, 4 × 21 = 84.
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(f->text(QStringLiteral("密码区%1").arg(i)).size(), 21);
        QCOMPARE(f->text(QStringLiteral("密码区4")).mid(17, 2), QStringLiteral(">>"));
        // Command1 puts a 20-digit check code on screen only.
        f->click(QStringLiteral("Command1"));
        const QString code = f->text(QStringLiteral("校验码"));
        QCOMPARE(code.size(), 20);
        QVERIFY(code.contains(QRegularExpression(QStringLiteral("^[0-9]{20}$"))));
        QVERIFY(w.form().isChanged());
        // Neither the check code nor the cipher is stored; the stored values are still the
        // fixture's.
        QCOMPARE(f->stored(QStringLiteral("00000001"))->checkCode, QStringLiteral("01234567890123456789"));
        QCOMPARE(InvoiceStore(f->db()).cipher(QStringLiteral("00000001")).value()->lines[0],
                 WorkbenchFixture::cipher().lines[0]);
    }

    // One click on an option regenerates the cipher area on screen only; 保存发票 stores it.
    void versionSwitchWaitsForTheSave() {
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        // Switching to 108 enables write108 and disables write84, raises no message, and puts
        // 27-character cipher lines (4 × 27 = 108) on screen, all unsaved.
        pressOption(QStringLiteral("版本108"));
        QVERIFY(f->find<QRadioButton>(QStringLiteral("版本108"))->isChecked());
        QVERIFY(f->find<QPushButton>(QStringLiteral("write108"))->isEnabled());
        QVERIFY(!f->find<QPushButton>(QStringLiteral("write84"))->isEnabled());
        QVERIFY(f->dialogs().shown().isEmpty());
        QCOMPARE(f->text(QStringLiteral("密码区1")).size(), 27);
        QVERIFY(w.form().isChanged());
        // The stored version and cipher are still those of 84 until the save.
        QCOMPARE(f->stored(QStringLiteral("00000001"))->version, QStringLiteral("84"));
        QCOMPARE(InvoiceStore(f->db()).cipher(QStringLiteral("00000001")).value()->lines[0],
                 WorkbenchFixture::cipher().lines[0]);
        QCOMPARE(
            w.form().tips().hint(),
            QStringLiteral(
                "切换发票版本步骤：\n\n1.点击84位或108位\n\n2.生成84位或108位密码\n\n3.点击保存发票\n\n4."
                "打印发票预览"));

        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        // The save stores version 108, its label and all four 27-character lines.
        QCOMPARE(f->stored(QStringLiteral("00000001"))->version, QStringLiteral("108"));
        QCOMPARE(f->find<QLabel>(QStringLiteral("版本号"))->text(), QStringLiteral("108"));
        const CipherArea stored = *InvoiceStore(f->db()).cipher(QStringLiteral("00000001")).value();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(stored.lines[i].size(), 27);
        QVERIFY(!w.form().isChanged());

        // Pressing the option already selected switches again: a new 84 cipher, on screen.
        pressOption(QStringLiteral("版本84"));
        pressOption(QStringLiteral("版本84"));
        QCOMPARE(f->dialogs().texts().size(), 1);
        QCOMPARE(f->text(QStringLiteral("密码区4")).mid(17, 2), QStringLiteral(">>"));
        QCOMPARE(f->stored(QStringLiteral("00000001"))->version, QStringLiteral("108"));
    }

    void versionSwitchOfANewInvoiceWaitsForItsInsert() {
        MainWindow& w = f->open();
        f->click(QStringLiteral("新增发票"));
        // On a new invoice the switch only changes the screen; the invoice is still adding, now
        // changed.
        pressOption(QStringLiteral("版本108"));
        QVERIFY(f->dialogs().shown().isEmpty());
        QCOMPARE(f->text(QStringLiteral("密码区1")).size(), 27);
        QVERIFY(w.form().isAddingNew());
        QVERIFY(w.form().isChanged());
    }

    void keyboardSelectionOfAVersionSwitchesNothing() {
        f->addInvoice(QStringLiteral("00000001"));
        f->open();
        // setChecked changes the selection without the mouse press the switch waits for, so the
        // cipher stays the stored one.
        f->find<QRadioButton>(QStringLiteral("版本108"))->setChecked(true);
        QCOMPARE(f->text(QStringLiteral("密码区1")), WorkbenchFixture::cipher().lines[0]);
        QVERIFY(f->dialogs().shown().isEmpty());
    }

    // Blanks around a new number go before it is checked and stored, so the search finds it.
    void insertTrimsTheNumber() {
        f->addBuyer(QStringLiteral("购货甲"));
        f->addSeller(QStringLiteral("销货甲"));
        MainWindow& w = f->open();
        // Blanks on both sides of the number.
        fillNewInvoice(QStringLiteral(" 00000004  "));
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("发票信息添加成功！")});
        // The stored number is trimmed, and the form shows it trimmed too.
        QCOMPARE(InvoiceStore(f->db()).lastEntered().value()->number, QStringLiteral("00000004"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000004"));
        QCOMPARE(f->text(QStringLiteral("发票号")), QStringLiteral("00000004"));
    }

    // The version label follows a new invoice: it is not the version of the invoice shown before.
    void newResetsTheVersionLabel() {
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000001"));
        h.version = QStringLiteral("108");
        f->addInvoice(h);
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The label first shows the shown invoice's 108.
        QCOMPARE(f->find<QLabel>(QStringLiteral("版本号"))->text(), QStringLiteral("108"));
        f->click(QStringLiteral("新增发票"));
        // A new invoice starts at 84, whatever was shown before, and the option press then moves
        // the label to 108.
        QCOMPARE(f->find<QLabel>(QStringLiteral("版本号"))->text(), QStringLiteral("84"));
        pressOption(QStringLiteral("版本108"));
        QCOMPARE(f->find<QLabel>(QStringLiteral("版本号"))->text(), QStringLiteral("108"));
        QVERIFY(f->dialogs().shown().isEmpty()); // a new invoice is not saved by the switch
    }
};

QTEST_MAIN(TestInvoiceEdit)
#include "test_invoiceedit.moc"
