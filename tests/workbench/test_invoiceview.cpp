// The invoice view: every field of a stored invoice, the party lists, the reload other windows ask
// for, what counts as an unsaved change and the close guard.
#include "workbenchfixture.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalSpy>

// Qt Test case class. QtTest runs init before every private slot below and cleanup after it, so
// each case gets a fresh WorkbenchFixture with its own stored invoices, parties and dialog record.
class TestInvoiceView : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    // Because each case builds a new fixture, rows added in one case are not seen by the next. f
    // is valid only between init and cleanup.
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        // finish() is compared with an empty QString, so any text it returns fails the case and is
        // printed as the mismatch. It runs before reset, while the dialog record still exists.
        QCOMPARE(f->dialogs().finish(), QString());
        // Destroying the fixture here, not in the next init, also releases it after the last case.
        f.reset();
    }

    // Two invoices share one buyer and one seller. The extra buyer and seller only fill the
    // pickers, so the checks show that the invoice's own parties are selected, not the first or
    // the last one added.
    void showsEveryFieldOfTheLatestInvoice() {
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"), QStringLiteral("91B"),
                                         QStringLiteral("广州 1"), QStringLiteral("工行 2"));
        f->addBuyer(QStringLiteral("购货乙"));
        f->addSeller(QStringLiteral("销货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货乙"), QStringLiteral("91S"));
        // The shownNumber check below proves that the latest invoice is the one with the greatest
        // number, not the last one added.
        f->addInvoice(QStringLiteral("00000009"), buyer, seller); // entered first, greatest number
        f->addInvoice(QStringLiteral("00000002"), buyer, seller);
        // Lines go only to 00000009. Untaxed 200 + 1234.56 gives 1434.56 and tax 34 + 209.88 gives
        // 243.88, so the total expected below is 1434.56 + 243.88 = 1678.44.
        f->addLine(QStringLiteral("00000009"), QStringLiteral("办公椅"), QStringLiteral("200"),
                   QStringLiteral("34"));
        // The spaces around the goods name must be gone both in the lines list and in the print
        // data, where the name reads 桌子.
        f->addLine(QStringLiteral("00000009"), QStringLiteral(" 桌子 "), QStringLiteral("1234.56"),
                   QStringLiteral("209.88"));

        // The window from open() is not visible yet, as the next check asserts. The field values
        // below are read straight from the widgets.
        MainWindow& w = f->open();
        QCOMPARE(w.objectName(), QStringLiteral("主界面"));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000009"));
        QCOMPARE(f->text(QStringLiteral("发票号")), QStringLiteral("00000009"));
        QCOMPARE(f->text(QStringLiteral("ID")), QStringLiteral("1"));
        // This case does not set the check code, date, area code, remarks or the three X_ names,
        // so they come from how the fixture builds an invoice.
        QCOMPARE(f->text(QStringLiteral("校验码")), QStringLiteral("01234567890123456789"));
        QCOMPARE(f->find<QDateEdit>(QStringLiteral("开票日期"))->date(), QDate(2026, 3, 15));
        QCOMPARE(f->text(QStringLiteral("地区代码")), QStringLiteral("4400"));
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("1434.56"));
        QCOMPARE(f->text(QStringLiteral("总税额")), QStringLiteral("243.88"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("1678.44"));
        // The capitals are written out from the same 1678.44 that 总金额 shows, down to both decimal
        // places.
        QCOMPARE(f->text(QStringLiteral("大写金额")), QStringLiteral("壹仟陆佰柒拾捌圆肆角肆分"));
        QCOMPARE(f->text(QStringLiteral("X_收款人")),
                 QStringLiteral("票面收款")); // the invoice's own, not the seller's
        QCOMPARE(f->text(QStringLiteral("X_复核")), QStringLiteral("票面复核"));
        QCOMPARE(f->text(QStringLiteral("X_开票人")), QStringLiteral("票面开票"));
        // The four remark fields and the four cipher lines pair up by index. Field 密码区i shows
        // cipher().lines[i - 1], so i runs from 1 to 4 to match the object names, which start at
        // 1.
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(f->text(QStringLiteral("X_备注%1").arg(i)), QStringLiteral("备注%1").arg(i));
            QCOMPARE(f->text(QStringLiteral("密码区%1").arg(i)), WorkbenchFixture::cipher().lines[i - 1]);
        }
        QCOMPARE(f->find<QLabel>(QStringLiteral("版本号"))->text(), QStringLiteral("84"));
        QCOMPARE(w.form().templateFolder(), QStringLiteral("默认模板"));

        QComboBox* buyers = f->combo(QStringLiteral("G_名称"));
        QCOMPARE(buyers->currentText(), QStringLiteral("购货甲"));
        // The picker lists 购货乙 before 购货甲 even though 购货甲 was added first, so the list follows the
        // name and not the order of insertion.
        QCOMPARE(f->pickerNames(QStringLiteral("G_名称")),
                 (QStringList{QStringLiteral("购货乙"), QStringLiteral("购货甲")})); // by name
        QCOMPARE(f->text(QStringLiteral("G_识别号")), QStringLiteral("91B"));
        QCOMPARE(f->text(QStringLiteral("G_地址电话")), QStringLiteral("广州 1"));
        QCOMPARE(f->text(QStringLiteral("G_开户行")), QStringLiteral("工行 2"));
        // 购货ID holds the key returned by addBuyer as decimal text. This lets the selected name and
        // its key be checked separately.
        QCOMPARE(f->text(QStringLiteral("购货ID")), QString::number(buyer));
        QCOMPARE(f->combo(QStringLiteral("X_名称"))->currentText(), QStringLiteral("销货乙"));
        QCOMPARE(f->text(QStringLiteral("X_识别号")), QStringLiteral("91S"));
        // X_开户行 is not passed to addSeller here, so its value comes from how the fixture builds a
        // seller.
        QCOMPARE(f->text(QStringLiteral("X_开户行")), QStringLiteral("建行 6217"));
        QCOMPARE(f->text(QStringLiteral("销货ID")), QString::number(seller));

        QTreeWidget* lines = f->lines();
        // The expected row traces the second line: number 2, invoice 00000009, the trimmed name
        // and a tax of 209.88, which is 1234.56 × 0.17 = 209.8752 rounded to cents.
        QCOMPARE(lines->columnCount(), 11);
        QCOMPARE(lines->headerItem()->text(6), QStringLiteral("含税单价"));
        QCOMPARE(lines->topLevelItemCount(), 2);
        const QStringList second = {
            QStringLiteral("2"),    QStringLiteral("00000009"), QStringLiteral("桌子"),
            QStringLiteral("A-1"),  QStringLiteral("个"),       QStringLiteral("2"),
            QStringLiteral("117"),  QStringLiteral("100"),      QStringLiteral("1234.56"),
            QStringLiteral("0.17"), QStringLiteral("209.88")};
        for (int c = 0; c < 11; ++c)
            QCOMPARE(lines->topLevelItem(1)->text(c), second[c]);
        // Loading makes the first line both current and selected.
        QCOMPARE(lines->currentItem(), lines->topLevelItem(0));
        QVERIFY(lines->topLevelItem(0)->isSelected());

        // A freshly loaded invoice counts as unchanged and not new, and the DelAdd button stays
        // hidden within the window.
        QVERIFY(!w.form().isChanged());
        QVERIFY(!w.form().isAddingNew());
        QCOMPARE(w.form().tips().hint(), QStringLiteral("欢迎使用Hemlun软件！\n\n网址：www.example.cn"));
        QVERIFY(!f->find<QPushButton>(QStringLiteral("DelAdd"))->isVisibleTo(&w));

        // printData() must match what the form shows: the same number, date, parties, capitals and
        // trimmed line names. Version 84 maps to CipherVersion::V84, fontOld is set and
        // printBackground is not.
        const printing::InvoicePrintData shown = w.form().printData();
        QCOMPARE(shown.invoiceNumber, QStringLiteral("00000009"));
        QCOMPARE(shown.invoiceDate, QDate(2026, 3, 15));
        QCOMPARE(shown.buyerName, QStringLiteral("购货甲"));
        QCOMPARE(shown.sellerTaxId, QStringLiteral("91S"));
        QCOMPARE(shown.totalInWords, QStringLiteral("壹仟陆佰柒拾捌圆肆角肆分"));
        QCOMPARE(shown.version, hemlun::CipherVersion::V84);
        QCOMPARE(shown.lines.size(), 2);
        QCOMPARE(shown.lines[1].goodsName, QStringLiteral("桌子"));
        QVERIFY(shown.fontOld);
        QVERIFY(!shown.printBackground);
    }

    // Starting from 发票号, twelve Tab presses must visit the listed controls in order. Each press
    // records the nearest widget with an object name, so an unnamed inner editor counts as its
    // named parent.
    void tabOrderAndMnemonicsFollowTheForm() {
        f->addBuyer(QStringLiteral("购货甲"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        w.show();
        // Keyboard focus and Tab move only inside the active window, so the case waits for
        // activation before setting focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f->find<QLineEdit>(QStringLiteral("发票号"))->setFocus();
        QStringList visited;
        // There are exactly twelve presses, one for each expected name; fewer would leave the
        // later names unchecked.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Compound controls (the date) take the focus on an inner part.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            // An empty name is recorded when no named ancestor exists. That makes the list
            // comparison fail and shows where the focus went.
            visited << (focus ? focus->objectName() : QString());
        }
        QCOMPARE(
            visited,
            (QStringList{QStringLiteral("地区代码"), QStringLiteral("开票日期"), QStringLiteral("校验码"),
                         QStringLiteral("Command1"), QStringLiteral("密码区1"), QStringLiteral("密码区2"),
                         QStringLiteral("密码区3"), QStringLiteral("密码区4"), QStringLiteral("write84"),
                         QStringLiteral("版本84"), QStringLiteral("G_名称"), QStringLiteral("Command2")}));

        // A mnemonic presses its button visibly, so the click follows a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // QTRY_COMPARE polls until the save message appears, because the button's click arrives
        // only after its pressed look.
        QTRY_COMPARE(f->dialogs().texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        // Alt+A goes to whatever holds focus after the save, and it must leave the form in
        // adding-new mode.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(w.form().isAddingNew());
    }

    // The longest tips must not push the form past a 1280×800 screen.
    void longestTipsKeepTheFormOnScreen() {
        // No invoice is stored here. The hint is set directly to the longest text, with its CRLF
        // pairs, and the minimum size must then stay within 1260×760, which is 20 and 40 pixels
        // under 1280×800.
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.form().tips().setHint(
            QStringLiteral("修改发票模板提示：\r\n\r\n1.位置微调Ctrl+方向键\r\n\r\n2.修改字体需下载模板软件"
                           "\r\n\r\n3.设置打印项目在打印设置里\r\n\r\n4.修改模板后要保存项目"));
        QVERIFY(w.minimumSizeHint().height() <= 760);
        QVERIFY(w.minimumSizeHint().width() <= 1260);
    }

    // Each row gives the stored total text, the expected 总金额 text and the expected capitals. Zero
    // and an empty total both leave the capitals empty, but zero still shows 0.00.
    void totalsAndCapitals_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0.00") << QString();
        // 1678.4400000000001 is how an unrounded floating-point sum can be stored, and it must
        // show with two decimals as 1678.44.
        QTest::newRow("unrounded sum") << QStringLiteral("1678.4400000000001") << QStringLiteral("1678.44")
                                       << QStringLiteral("壹仟陆佰柒拾捌圆肆角肆分");
        // The double nearest to 2.675 lies just below it, so plain binary rounding gives 2.67. The
        // expected 2.68 needs rounding half up on the decimal text.
        QTest::newRow("rounds half up")
            << QStringLiteral("2.675") << QStringLiteral("2.68") << QStringLiteral("贰圆陆角捌分");
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void totalsAndCapitals() {
        QFETCH(QString, total);
        QFETCH(QString, shown);
        QFETCH(QString, capitals);
        // Only the total of the default header is replaced, so any difference in the two fields
        // comes from that text alone.
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000001"));
        h.total = total;
        f->addInvoice(h);
        f->open();
        QCOMPARE(f->text(QStringLiteral("总金额")), shown);
        QCOMPARE(f->text(QStringLiteral("大写金额")), capitals);
    }

    // Each row pairs a stored version text with whether the 84 option applies. 84 and 84.0 read as
    // 84 and 108 reads as 108, while empty or non-numeric text falls back to 84.
    void versionDecidesOptionAndButtons_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("is84");
        QTest::newRow("84") << QStringLiteral("84") << true;
        QTest::newRow("84 as a number text") << QStringLiteral("84.0") << true;
        QTest::newRow("108") << QStringLiteral("108") << false;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("not a number") << QStringLiteral("abc") << true;
    }
    void versionDecidesOptionAndButtons() {
        QFETCH(QString, version);
        QFETCH(bool, is84);
        InvoiceHeader old = WorkbenchFixture::header(QStringLiteral("00000001"));
        // The first invoice holds the opposite version. Viewing it and then the second invoice
        // makes the options move, rather than stay at their start state.
        old.version = is84 ? QStringLiteral("108") : QStringLiteral("84"); // shown first, then left
        f->addInvoice(old);
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000002"));
        h.version = version;
        f->addInvoice(h);
        MainWindow& w = f->open();
        // Both viewInvoice calls must return true. The second invoice's version then decides the
        // radio buttons and which write button is enabled.
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000002")));
        QCOMPARE(f->find<QRadioButton>(QStringLiteral("版本84"))->isChecked(), is84);
        QCOMPARE(f->find<QRadioButton>(QStringLiteral("版本108"))->isChecked(), !is84);
        QCOMPARE(f->find<QPushButton>(QStringLiteral("write84"))->isEnabled(), is84);
        QCOMPARE(f->find<QPushButton>(QStringLiteral("write108"))->isEnabled(), !is84);
        // The label shows the stored text as it is, for example 84.0 or abc, not the version it is
        // read as.
        QCOMPARE(f->find<QLabel>(QStringLiteral("版本号"))->text(), version);
        QVERIFY(f->dialogs().shown().isEmpty()); // selecting by program is no version switch
        QVERIFY(!w.form().isChanged());
    }

    // Only a buyer exists. With no invoice, each listed field is empty, the 84 option is checked,
    // and the picker lists the buyer without selecting it.
    void emptyDatabaseShowsAnEmptyInvoice() {
        f->addBuyer(QStringLiteral("购货甲"));
        MainWindow& w = f->open();
        // QVERIFY2 reports the field name, so a failure says which of the nine fields had text.
        for (const char* name :
             {"发票号", "ID", "校验码", "地区代码", "不含税总额", "总金额", "大写金额", "G_识别号", "购货ID"})
            QVERIFY2(f->text(QString::fromUtf8(name)).isEmpty(), name);
        QVERIFY(f->find<QRadioButton>(QStringLiteral("版本84"))->isChecked());
        QCOMPARE(f->pickerNames(QStringLiteral("G_名称")), QStringList{QStringLiteral("购货甲")});
        QVERIFY(f->combo(QStringLiteral("G_名称"))->currentText().isEmpty());
        QCOMPARE(f->lines()->topLevelItemCount(), 0);
        QVERIFY(w.form().shownNumber().isEmpty());
        QVERIFY(!w.form().isChanged());
    }

    // The invoice points at a buyer deleted after it was stored. The picker shows no selection and
    // no details, yet 购货ID still holds the deleted key.
    void partyThatNoLongerExistsShowsNoParty() {
        const qint64 kept = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 gone = f->addBuyer(QStringLiteral("购货乙"));
        const qint64 seller = f->addSeller(QStringLiteral("销货甲"));
        f->addInvoice(QStringLiteral("00000001"), gone, seller);
        // The removal goes straight through PartyStore on the fixture's database, before open()
        // loads the form.
        QVERIFY(PartyStore(f->db(), PartyStore::Kind::Buyer).remove(gone).ok());
        MainWindow& w = f->open();
        QCOMPARE(f->combo(QStringLiteral("G_名称"))->currentIndex(), -1);
        QVERIFY(f->combo(QStringLiteral("G_名称"))->currentText().isEmpty());
        QVERIFY(f->text(QStringLiteral("G_识别号")).isEmpty());
        QVERIFY(f->text(QStringLiteral("G_开户行")).isEmpty());
        QCOMPARE(f->text(QStringLiteral("购货ID")), QString::number(gone));

        // Saving other changes keeps the stored key; choosing a party replaces it.
        f->type(QStringLiteral("X_备注1"), QStringLiteral("改"));
        // Saving after a remark edit must keep the dangling buyer key in the stored row, not clear
        // it.
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("修改发票数据成功！"));
        QCOMPARE(f->stored(QStringLiteral("00000001"))->buyerId, QString::number(gone));
        // The first entry is now 购货甲, the only buyer left. Choosing it replaces the key with
        // kept's and marks the form changed.
        f->choose(QStringLiteral("G_名称"), 0);
        QCOMPARE(f->text(QStringLiteral("购货ID")), QString::number(kept));
        QVERIFY(w.form().isChanged());
    }

    void choosingPartiesFillsDetailsAndKeys() {
        // The two buyers share a name but differ in tax id, address and bank, so the details shown
        // prove that the entry's position, not its text, picks the party.
        const qint64 first = f->addBuyer(QStringLiteral("同名"), QStringLiteral("111"));
        const qint64 second =
            f->addBuyer(QStringLiteral("同名"), QStringLiteral("222"), QStringLiteral("地址"), QString());
        // The seller has its own 收款人, 复核 and 开票人 values, and choosing it must copy them into the
        // X_ fields.
        const qint64 seller = f->addSeller(QStringLiteral("销货甲"), QStringLiteral("91S"),
                                           QStringLiteral("收"), QStringLiteral("复"), QStringLiteral("开"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        QVERIFY(!w.form().isChanged());

        // Two parties of one name: each entry stands for its own party.
        f->choose(QStringLiteral("G_名称"), 0);
        QCOMPARE(f->text(QStringLiteral("G_识别号")), QStringLiteral("111"));
        QCOMPARE(f->text(QStringLiteral("购货ID")), QString::number(first));
        f->choose(QStringLiteral("G_名称"), 1);
        QCOMPARE(f->text(QStringLiteral("G_识别号")), QStringLiteral("222"));
        QVERIFY(f->text(QStringLiteral("G_开户行")).isEmpty());
        QCOMPARE(f->text(QStringLiteral("购货ID")), QString::number(second));
        QVERIFY(w.form().isChanged());

        f->choose(QStringLiteral("X_名称"), 0);
        QCOMPARE(f->text(QStringLiteral("X_识别号")), QStringLiteral("91S"));
        QCOMPARE(f->text(QStringLiteral("X_收款人")), QStringLiteral("收"));
        QCOMPARE(f->text(QStringLiteral("X_复核")), QStringLiteral("复"));
        QCOMPARE(f->text(QStringLiteral("X_开票人")), QStringLiteral("开"));
        QCOMPARE(f->text(QStringLiteral("销货ID")), QString::number(seller));

        // A name whose party went away after the list was filled leaves no key.
        auto* picker = f->find<SearchPicker>(QStringLiteral("G_名称"));
        // The popup opens while both buyers exist, and then the first is deleted, so pick(0)
        // selects a listed name whose party is gone.
        picker->showPopup();
        QVERIFY(PartyStore(f->db(), PartyStore::Kind::Buyer).remove(first).ok());
        // pick returns true for the stale entry, but with no party found the tax id and the key
        // end up empty instead of keeping the earlier choice.
        QVERIFY(picker->pick(0));
        QVERIFY(f->text(QStringLiteral("G_识别号")).isEmpty());
        QVERIFY(f->text(QStringLiteral("购货ID")).isEmpty());
    }

    // reload() must stay on the shown invoice while refreshing it from the store. The line added
    // behind the form shows with a total of 100 + 17 = 117.00, the new buyer joins the picker, and
    // the form stays unchanged.
    void reloadStaysOnTheShownInvoice() {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("100"),
                   QStringLiteral("17"));
        const qint64 buyer = f->addBuyer(QStringLiteral("新购货"));
        w.form().reload();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QCOMPARE(f->lines()->topLevelItemCount(), 1);
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.00"));
        QVERIFY(f->pickerNames(QStringLiteral("G_名称")).contains(QStringLiteral("新购货")));
        Q_UNUSED(buyer);
        QVERIFY(!w.form().isChanged());

        // Gone since: the latest is shown.
        QVERIFY(InvoiceStore(f->db()).remove(QStringLiteral("00000001")).ok());
        w.form().reload();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000002"));
    }

    // An unsaved remark survives reload, while the lines and the total still refresh from the
    // store and the form stays marked changed.
    void reloadKeepsWhatTheOperatorTyped() {
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        f->type(QStringLiteral("X_备注2"), QStringLiteral("未保存的备注"));
        QVERIFY(w.form().isChanged());
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("100"),
                   QStringLiteral("17"));
        w.form().reload();
        QCOMPARE(f->text(QStringLiteral("X_备注2")), QStringLiteral("未保存的备注"));
        QCOMPARE(f->lines()->topLevelItemCount(), 1);
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.00"));
        QVERIFY(w.form().isChanged());

        // A new invoice keeps every field through a reload.
        f->click(QStringLiteral("新增发票"));
        f->type(QStringLiteral("X_备注1"), QStringLiteral("新票备注"));
        w.form().reload();
        QVERIFY(w.form().isAddingNew());
        QCOMPARE(f->text(QStringLiteral("发票号")), QStringLiteral("00000002"));
        QCOMPARE(f->text(QStringLiteral("X_备注1")), QStringLiteral("新票备注"));
        QCOMPARE(f->lines()->topLevelItemCount(), 0);
    }

    // Another workstation changes the shown invoice: it shows within two seconds, unless the
    // operator has typed into it, which stays as typed (the save decides).
    void anInvoiceChangedElsewhereShowsUnlessTyped_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("nothing typed") << false;
        QTest::newRow("typed, not saved") << true;
    }
    void anInvoiceChangedElsewhereShowsUnlessTyped() {
        QFETCH(bool, typed);
        // The returned id goes into the header written elsewhere, so the update targets the same
        // row.
        const qint64 id = f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        if (typed)
            f->type(QStringLiteral("X_备注2"), QStringLiteral("未保存的备注"));

        // A second Database opened from the same description writes through its own connection, so
        // the window can learn of the change only from the store.
        auto elsewhere = Database::open(f->db().description());
        QVERIFY(elsewhere.ok());
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000001"));
        h.id = id;
        h.remarks[0] = QStringLiteral("别处改的");
        QVERIFY(InvoiceStore(**elsewhere).update(h, WorkbenchFixture::cipher()).ok());

        if (!typed) {
            // With nothing typed, the new remark must appear within 2000 ms and leave the form
            // unchanged.
            QTRY_COMPARE_WITH_TIMEOUT(f->text(QStringLiteral("X_备注1")), QStringLiteral("别处改的"), 2000);
            QVERIFY(!w.form().isChanged());
            return;
        }
        // With typing, the case waits 2500 ms, longer than the 2000 ms allowed above, and the
        // stored 备注1 and the typed remark must both still show.
        QTest::qWait(2500);
        QCOMPARE(f->text(QStringLiteral("X_备注1")), QStringLiteral("备注1"));
        QCOMPARE(f->text(QStringLiteral("X_备注2")), QStringLiteral("未保存的备注"));
        QVERIFY(w.form().isChanged());
    }

    // Each row names an operator action and whether it must mark the form changed. Moving to
    // another invoice, searching and typing into 发票号 do not; editing a remark, the area code or
    // the date, or clicking the check code or cipher buttons, does.
    void changeFlagFollowsTheOperator_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("next") << QStringLiteral("next") << false;
        QTest::newRow("search") << QStringLiteral("search") << false;
        QTest::newRow("typing a remark") << QStringLiteral("remark") << true;
        QTest::newRow("typing the area code") << QStringLiteral("area") << true;
        QTest::newRow("typing into the number") << QStringLiteral("number") << false;
        QTest::newRow("changing the date") << QStringLiteral("date") << true;
        QTest::newRow("check code") << QStringLiteral("checkcode") << true;
        QTest::newRow("cipher") << QStringLiteral("cipher") << true;
    }
    void changeFlagFollowsTheOperator() {
        QFETCH(QString, action);
        QFETCH(bool, changed);
        // 00000002 is added first and 00000001 second. The form opens on 00000002, so both next
        // and search land on 00000001.
        f->addInvoice(QStringLiteral("00000002"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        if (action == QLatin1String("next")) {
            f->click(QStringLiteral("下一条"));
            QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        } else if (action == QLatin1String("search")) {
            f->find<QLineEdit>(QStringLiteral("搜索发票号"))->setText(QStringLiteral("00000001"));
            f->click(QStringLiteral("搜索发票"));
            QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        } else if (action == QLatin1String("remark")) {
            f->type(QStringLiteral("X_备注3"), QStringLiteral("x"));
        } else if (action == QLatin1String("area")) {
            f->type(QStringLiteral("地区代码"), QStringLiteral("1100"));
        } else if (action == QLatin1String("number")) {
            f->type(QStringLiteral("发票号"), QStringLiteral("12"));
        } else if (action == QLatin1String("date")) {
            f->find<QDateEdit>(QStringLiteral("开票日期"))->setDate(QDate(2026, 4, 1));
        } else if (action == QLatin1String("checkcode")) {
            // Clicking Command1 or write84 counts as a change and raises no dialog, as the checks
            // after the branches require.
            f->click(QStringLiteral("Command1"));
        } else if (action == QLatin1String("cipher")) {
            f->click(QStringLiteral("write84"));
        }
        QCOMPARE(w.form().isChanged(), changed);
        QVERIFY(f->dialogs().shown().isEmpty());

        // The close guard asks exactly when something is unsaved; No keeps the window.
        w.show();
        if (changed) {
            f->dialogs().answerQuestion(false);
            QVERIFY(!w.close());
            QVERIFY(w.isVisible());
            QCOMPARE(f->dialogs().shown().last().icon, Dialogs::Icon::Question);
            QCOMPARE(f->dialogs().shown().last().title, kAppTitle);
            QCOMPARE(f->dialogs().lastText(), QStringLiteral("有数据未保存，是否直接退出？"));
            QCOMPARE(f->dialogs().shown().last().defaultAnswer, Dialogs::Default::No);
            f->dialogs().answerQuestion(true);
        }
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        // A changed form shows two dialogs, both close-guard questions, and an unchanged one shows
        // none, so it closes without asking.
        QCOMPARE(f->dialogs().shown().size(), changed ? 2 : 0);
    }

    // Dates an import or an older file may hold are read; anything else shows no date and is saved
    // back as it was stored: no date the operator has not seen is ever written.
    void storedDateForms_data() {
        // Each row gives the stored date text and the date expected in 开票日期. Dotted dates and
        // impossible days such as 2026-02-30 show no date.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("yyyy-MM-dd") << QStringLiteral("2026-03-01") << QDate(2026, 3, 1);
        QTest::newRow("yyyy/M/d") << QStringLiteral("2026/3/1") << QDate(2026, 3, 1);
        QTest::newRow("yyyy-M-d") << QStringLiteral("2026-3-1") << QDate(2026, 3, 1);
        QTest::newRow("yyyy年M月d日") << QStringLiteral("2026年12月31日") << QDate(2026, 12, 31);
        QTest::newRow("dots") << QStringLiteral("2026.3.1") << QDate();
        QTest::newRow("no such day") << QStringLiteral("2026-02-30") << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void storedDateForms() {
        QFETCH(QString, stored);
        QFETCH(QDate, shown);
        // The first invoice has a valid date, 2025-07-07, so a blank on the second proves that the
        // earlier date was not carried over.
        InvoiceHeader other = WorkbenchFixture::header(QStringLiteral("00000001"));
        other.date = QStringLiteral("2025-07-07");
        f->addInvoice(other);
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000002"));
        h.date = stored;
        f->addInvoice(h);
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000002"))); // never the date shown before
        auto* date = f->find<QDateEdit>(QStringLiteral("开票日期"));
        // The remark edit gives every row something to save, whether or not the date was read.
        f->type(QStringLiteral("X_备注1"), QStringLiteral("改"));
        if (shown.isValid()) {
            QCOMPARE(date->date(), shown);
            f->click(QStringLiteral("保存发票"));
            QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("修改发票数据成功！")});
            // A stored form that can be read is saved back in ISO form; for example, 2026/3/1
            // becomes 2026-03-01.
            QCOMPARE(f->stored(QStringLiteral("00000002"))->date, shown.toString(Qt::ISODate));
            return;
        }
        QVERIFY(date->text().trimmed().isEmpty());
        QVERIFY(!w.form().printData().invoiceDate.isValid());
        // The show event is sent straight to the calendar widget, so its starting month can be
        // checked without a visible popup.
        QShowEvent opened; // the calendar of a blank date opens on this month, not in 1752
        QApplication::sendEvent(date->calendarWidget(), &opened);
        QCOMPARE(date->calendarWidget()->yearShown(), QDate::currentDate().year());
        QCOMPARE(date->calendarWidget()->monthShown(), QDate::currentDate().month());
        // The other changes save; the date stays as stored and still shows blank.
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("修改发票数据成功！")});
        // The stored text comes back unchanged, even an empty one, while the remark is saved.
        QCOMPARE(f->stored(QStringLiteral("00000002"))->date, stored);
        QCOMPARE(f->stored(QStringLiteral("00000002"))->remarks[0], QStringLiteral("改"));
        QVERIFY(date->text().trimmed().isEmpty());
        QVERIFY(!w.form().isChanged());

        // Once the operator sets a date, it replaces the unreadable stored text in ISO form.
        date->setDate(QDate(2026, 3, 2)); // the operator sets a date: that one is saved
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("修改发票数据成功！"));
        QCOMPARE(f->stored(QStringLiteral("00000002"))->date, QStringLiteral("2026-03-02"));
    }

    // At the window's first size every field and button shows whole, the capitals of the largest
    // total too.
    void firstSizeCutsNothingOff() {
        // 9999999999999.99 has thirteen digits before the point, which gives a long capitals text.
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000001"));
        h.total = QStringLiteral("9999999999999.99");
        f->addInvoice(h);
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* capitals = f->find<QLineEdit>(QStringLiteral("大写金额"));
        QVERIFY(!capitals->text().isEmpty());
        // The capitals text must be narrower than its field, measured with the field's own font.
        QVERIFY(capitals->fontMetrics().horizontalAdvance(capitals->text()) < capitals->width());
        // For each visible line edit, button or combo box, the bounding rectangle of its visible
        // region must equal the whole widget rectangle. Overlap by a sibling or clipping by a
        // parent makes it smaller, and the failure names the widget.
        for (QWidget* box : w.findChildren<QWidget*>()) {
            if (!box->isVisible() || !(qobject_cast<QLineEdit*>(box) || qobject_cast<QAbstractButton*>(box) ||
                                       qobject_cast<QComboBox*>(box)))
                continue;
            QVERIFY2(box->visibleRegion().boundingRect() == box->rect(), qPrintable(box->objectName()));
        }
    }

    void welcomeTipNamesAnAddressOnlyWhenThereIsOne() {
        f->addInvoice(QStringLiteral("00000001"), f->addBuyer(QStringLiteral("购货甲")),
                      f->addSeller(QStringLiteral("销货甲")));
        // The window is built directly, with both setup strings after the folder left empty. The
        // hint must then end after the greeting, without the second paragraph that open() gives.
        MainWindow window(f->db(), f->random(), WorkbenchSetup{f->folder(), QString(), QString()});
        QCOMPARE(window.form().tips().hint(), QStringLiteral("欢迎使用Hemlun软件！"));
    }

    // While sellers, buyers or invoices are missing, the welcome says which to enter next and where;
    // a new seller shows the next step when its window closes.
    void welcomeTipSaysWhatToDoNext_data() {
        // The levels build on each other: each value of entered includes everything added at the
        // lower levels.
        QTest::addColumn<int>("entered"); // 0 nothing, 1 a seller, 2 and a buyer, 3 and an invoice
        QTest::addColumn<QString>("tip");
        // Each unfinished step ends with this same paragraph, added after the step's own text.
        const QString steps = QStringLiteral("\n\n“帮助工具”→“开始使用”列出全部步骤。");
        QTest::newRow("nothing yet")
            << 0
            << QStringLiteral("欢迎使用Hemlun软件！\n\n第一步：还没有销货单位。\n请在“基本信息”→“销货单位”中"
                              "登记本单位，或点击“新增销货单位”。") +
                   steps;
        QTest::newRow("a seller")
            << 1
            << QStringLiteral("欢迎使用Hemlun软件！\n\n下一步：还没有购货单位。\n请在“基本信息”→“购货单位”中"
                              "登记客户，或点击“新增购货单位”。") +
                   steps;
        QTest::newRow("a seller and a buyer")
            << 2
            << QStringLiteral(
                   "欢迎使用Hemlun软件！\n\n下一步：还没有发票。\n请点击“新增发票”开出第一张发票。") +
                   steps;
        QTest::newRow("all three") << 3 << QStringLiteral("欢迎使用Hemlun软件！");
    }
    void welcomeTipSaysWhatToDoNext() {
        QFETCH(int, entered);
        QFETCH(QString, tip);
        // A key is 0 when its party is not added. addInvoice uses the keys only at level 3, where
        // both parties exist.
        const qint64 seller = entered >= 1 ? f->addSeller(QStringLiteral("销货甲")) : 0;
        const qint64 buyer = entered >= 2 ? f->addBuyer(QStringLiteral("购货甲")) : 0;
        if (entered >= 3)
            f->addInvoice(QStringLiteral("00000001"), buyer, seller);
        MainWindow window(f->db(), f->random(), WorkbenchSetup{f->folder(), QString(), QString()});
        QCOMPARE(window.form().tips().hint(), tip);
        // Only level 0 repeats the check. After a seller is added, reload must move the tip on to
        // the buyer step.
        if (entered == 0) { // the seller entered meanwhile: the next reload moves the tip on
            f->addSeller(QStringLiteral("销货甲"));
            window.form().reload();
            QVERIFY(window.form().tips().hint().contains(QStringLiteral("还没有购货单位")));
        }
    }

    // Long texts show their beginning, where the name starts.
    // The buyer is found by typing a part of its name or number, or its initials; the list shows
    // name and number; Enter picks the first match and the details follow.
    void typingFindsTheBuyerAndEnterPicksIt_data() {
        // Each row types text that matches exactly one of the two buyers and gives that buyer's
        // tax id. 南山 appears only in the second name, 0101 only in the first tax id, and szns must
        // match only the second buyer.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taxId");
        QTest::newRow("name part") << QStringLiteral("南山") << QStringLiteral("91440300ABC");
        QTest::newRow("number part") << QStringLiteral("0101") << QStringLiteral("91440101MA5X");
        QTest::newRow("initials") << QStringLiteral("szns") << QStringLiteral("91440300ABC");
    }
    void typingFindsTheBuyerAndEnterPicksIt() {
        QFETCH(QString, typed);
        QFETCH(QString, taxId);
        f->addBuyer(QStringLiteral("广州天河贸易"), QStringLiteral("91440101MA5X"));
        f->addBuyer(QStringLiteral("深圳南山科技"), QStringLiteral("91440300ABC"));
        f->addInvoice(QStringLiteral("00000001"));
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* picker = f->find<SearchPicker>(QStringLiteral("G_名称"));
        picker->setFocus();
        // Selecting all first makes the typed keys replace the shown name instead of adding to it.
        picker->lineEdit()->selectAll();
        WorkbenchFixture::typeKeys(picker, typed);
        QTRY_VERIFY(picker->matchList()->isVisible());
        QCOMPARE(picker->matchCount(), 1);
        // A list entry is the name, then an ideographic space U+3000, then the tax id. The part
        // before that space is what the picker shows after the pick.
        const QString shown = picker->matchList()->model()->index(0, 0).data().toString();
        QVERIFY2(shown.endsWith(QStringLiteral("　") + taxId), qPrintable(shown));
        // Return picks the single match, closes the list, fills G_识别号 and marks the form changed.
        WorkbenchFixture::pressKey(picker, Qt::Key_Return);
        QVERIFY(!picker->matchList()->isVisible());
        QCOMPARE(f->text(QStringLiteral("G_识别号")), taxId);
        QCOMPARE(picker->currentText(), shown.section(QStringLiteral("　"), 0, 0));
        QVERIFY(w.form().isChanged());

        // Typed and left without a pick, the field shows the choice again.
        WorkbenchFixture::typeKeys(picker, QStringLiteral("x"));
        WorkbenchFixture::pressKey(picker, Qt::Key_Escape);
        f->find<QLineEdit>(QStringLiteral("G_地址电话"))->setFocus();
        QCOMPARE(picker->currentText(), shown.section(QStringLiteral("　"), 0, 0));
    }

    // The address and the bank get the same long text, which is also the first remark. A cursor at
    // 0 means each field shows the start of its text.
    void longPartyNamesAndRemarksShowTheirBeginning() {
        const QString longText =
            QStringLiteral("广州市天河区某某大道西一百二十三号某某大厦二十八楼二八零一室 020-12345678");
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"), QStringLiteral("91B"), longText, longText);
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000001"), buyer);
        h.remarks[0] = longText;
        f->addInvoice(h);
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char* name : {"G_地址电话", "G_开户行", "X_备注1"})
            QVERIFY2(f->find<QLineEdit>(QString::fromUtf8(name))->cursorPosition() == 0, name);
        // Choosing the buyer again refills the address, and its cursor must stay at the start.
        f->choose(QStringLiteral("G_名称"), 0);
        QCOMPARE(f->find<QLineEdit>(QStringLiteral("G_地址电话"))->cursorPosition(), 0);
    }

    // With no invoice at all the version options only switch the version: nothing to save.
    void versionSwitchWithNoInvoiceSaysNothing() {
        // The database is empty. Clicking 108 checks it, enables write108, fills 密码区1 and switches
        // the tip to the version steps, with no dialog because nothing is stored.
        MainWindow& w = f->open();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(f->find<QRadioButton>(QStringLiteral("版本108")), Qt::LeftButton);
        QVERIFY(f->find<QRadioButton>(QStringLiteral("版本108"))->isChecked());
        QVERIFY(f->find<QPushButton>(QStringLiteral("write108"))->isEnabled());
        QVERIFY(!f->text(QStringLiteral("密码区1")).isEmpty());
        QVERIFY(f->dialogs().shown().isEmpty());
        QVERIFY(w.form().tips().hint().startsWith(QStringLiteral("切换发票版本步骤：")));
        QTest::mouseClick(f->find<QRadioButton>(QStringLiteral("版本84")), Qt::LeftButton);
        QVERIFY(f->find<QRadioButton>(QStringLiteral("版本84"))->isChecked());
        QVERIFY(f->dialogs().shown().isEmpty());
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need, and the moc include
// compiles the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestInvoiceView)
#include "test_invoiceview.moc"
