// 作废发票 in the main window: the reason asked, the mark shown, and a voided invoice no longer
// changed, deleted, printed or voided again; 改号重打, 取消作废 and 开具红字.
#include "workbenchfixture.h"

#include "app/datafolder.h"
#include "printing/printactions.h"
#include "report/report.h"
#include "store/stockstore.h"
#include "store/voidstore.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

// Each test runs against a main window over a fixture that starts with invoice 00000001; dialog
// answers are queued on the fixture's scripted dialogs before the click that asks for them.
class TestVoiding : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    // A fresh fixture for each test, holding 00000001 as its one invoice.
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        f->addInvoice(QStringLiteral("00000001"));
    }
    // Every queued answer must have been used and nothing must be left to report before the
    // fixture goes, or the test fails here.
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void voidedWithAReasonAndKeptAsItWas() {
        // Kept so that the refused save further down can be shown to have left the stored remark
        // as it was.
        const QString remarkBefore = f->stored(QStringLiteral("00000001"))->remarks[0];
        MainWindow& w = f->open();
        // The account set on the form is the one the void mark records.
        w.form().setAccount(QStringLiteral("张三"));
        auto* mark = f->find<QLabel>(QStringLiteral("作废标记"));
        QVERIFY(mark->isHidden());

        // 取消 voids nothing.
        f->dialogs().answerChoice(QStringLiteral("取消"));
        f->click(QStringLiteral("作废发票"));
        QVERIFY(!VoidStore(f->db()).markOf(QStringLiteral("00000001")).value());

        // A reason outside the fixed choices is asked for as free text; the surrounding spaces are
        // stored trimmed.
        f->dialogs().answerChoice(QStringLiteral("其他原因"));
        f->dialogs().answerInput(QStringLiteral(" 客户要求重开 "));
        f->click(QStringLiteral("作废发票"));
        const std::optional<VoidMark> stored = VoidStore(f->db()).markOf(QStringLiteral("00000001")).value();
        QVERIFY(stored);
        QCOMPARE(stored->reason, QStringLiteral("客户要求重开"));
        QCOMPARE(stored->account, QStringLiteral("张三"));
        QVERIFY(!mark->isHidden());
        // Only the start is checked: the reason, then the account in brackets; what follows the
        // account is left unchecked.
        QVERIFY(mark->text().startsWith(QStringLiteral("已作废：客户要求重开（张三 ")));
        QVERIFY(!f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        QVERIFY(f->stored(QStringLiteral("00000001"))); // kept

        // Each change is refused, saying why; nothing is asked and nothing printed.
        f->type(QStringLiteral("X_备注1"), QStringLiteral("改一下"));
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能修改。"));
        f->click(QStringLiteral("删除发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能删除。"));
        // Command4 is the button whose refusal speaks of adding goods lines.
        f->click(QStringLiteral("Command4"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能添加商品明细。"));
        QVERIFY(f->stored(QStringLiteral("00000001")));
        QCOMPARE(f->stored(QStringLiteral("00000001"))->remarks[0], remarkBefore);
    }

    // A sheet spoilt in the printer: the invoice is voided as a misprint and goes, with its lines,
    // parties and remarks, onto the next sheet of the roll under a new cipher area and check code,
    // and its preview comes up at once.
    void aMisprintGoesOntoTheNextSheet() {
        // Seeding puts the templates into the fixture's folder.
        QVERIFY(datafolder::seed(f->folder()).ok()); // the templates the preview prints with
        QVERIFY(StockStore(f->db())
                    .add(StockRoll{0, QStringLiteral("3200261130"), QStringLiteral("专用发票"),
                                   QStringLiteral("00000001"), QStringLiteral("00000050"), QDate(2026, 11, 1)})
                    .ok());
        const qint64 buyer = f->addBuyer(QStringLiteral("购货甲"));
        const qint64 seller = f->addSeller(QStringLiteral("销货乙"));
        // The invoice is put on the roll's code, so its sheet counts as used and the copy takes
        // the next one.
        InvoiceHeader h = WorkbenchFixture::header(QStringLiteral("00000002"), buyer, seller);
        h.areaCode = QStringLiteral("3200261130");
        f->addInvoice(h);
        f->addLine(QStringLiteral("00000002"), QStringLiteral("办公桌"), QStringLiteral("200.00"), QStringLiteral("34.00"));
        f->addLine(QStringLiteral("00000002"), QStringLiteral("办公椅"), QStringLiteral("100.00"), QStringLiteral("17.00"));
        const InvoiceRows before = InvoiceStore(f->db()).rows(QStringLiteral("00000002")).value().value();

        MainWindow& w = f->open();
        std::optional<report::Report> previewed;
        // The preview is captured here instead of being shown, so the test can read what would be
        // printed.
        w.printActions().setPresentPreview([&](report::Report& r, QWidget*) { previewed = r; });
        w.form().setAccount(QStringLiteral("张三"));
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000002")));

        // 否 changes nothing.
        f->dialogs().answerQuestion(false, Dialogs::Default::No);
        f->click(QStringLiteral("改号重打"));
        QVERIFY(!VoidStore(f->db()).markOf(QStringLiteral("00000002")).value());
        QVERIFY(!f->stored(QStringLiteral("00000003")));

        // No reason is asked for on this path: the mark is given 打印错误 and the form's account.
        f->dialogs().answerQuestion(true, Dialogs::Default::No);
        f->click(QStringLiteral("改号重打"));
        const std::optional<VoidMark> mark = VoidStore(f->db()).markOf(QStringLiteral("00000002")).value();
        QVERIFY(mark);
        QCOMPARE(mark->reason, QStringLiteral("打印错误"));
        QCOMPARE(mark->account, QStringLiteral("张三"));
        // The voided invoice keeps its own lines after they are copied.
        QCOMPARE(InvoiceStore(f->db()).rows(QStringLiteral("00000002")).value()->lines.size(), 2); // kept

        // The copy takes the sheet after the highest the roll has used.
        const InvoiceRows copy = InvoiceStore(f->db()).rows(QStringLiteral("00000003")).value().value();
        QCOMPARE(copy.header.areaCode, QStringLiteral("3200261130"));
        QCOMPARE(copy.header.buyerId, before.header.buyerId);
        QCOMPARE(copy.header.sellerId, before.header.sellerId);
        QCOMPARE(copy.header.remarks, before.header.remarks);
        QCOMPARE(copy.header.drawer, before.header.drawer);
        QCOMPARE(copy.header.total, before.header.total);
        QCOMPARE(copy.header.date, QDate::currentDate().toString(Qt::ISODate));
        // A new check code of 20 characters, unlike the one on the spoilt sheet.
        QVERIFY(copy.header.checkCode != before.header.checkCode && copy.header.checkCode.size() == 20);
        // The copy gets a cipher area of its own whose first line is not empty.
        QVERIFY(copy.cipher.lines != before.cipher.lines && !copy.cipher.lines[0].isEmpty());
        QCOMPARE(copy.lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(copy.lines[i].goodsName, before.lines[i].goodsName);
            QCOMPARE(copy.lines[i].amount, before.lines[i].amount);
            QCOMPARE(copy.lines[i].tax, before.lines[i].tax);
            QCOMPARE(copy.lines[i].invoiceNumber, QStringLiteral("00000003"));
        }
        // Afterwards the form shows the copy and the preview has its number.
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        QVERIFY(previewed);
        QCOMPARE(previewed->findItem(QStringLiteral("发票号"))->text, QStringLiteral("00000003"));

        // The voided one cannot go onto another sheet again.
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000002")));
        // Shown again, the voided invoice has 改号重打 disabled, so it cannot be copied onto a second
        // sheet.
        QVERIFY(!f->find<QPushButton>(QStringLiteral("改号重打"))->isEnabled());
    }

    // 取消作废: within the month of the voiding only; the invoice can then be changed again.
    void aVoidingIsTakenBackWithinItsMonth() {
        f->addInvoice(QStringLiteral("00000002"));
        VoidStore voids(f->db());
        // One void from now and one from a month back at 9:00, so each side of the same-month rule
        // is tried.
        QVERIFY(voids.markVoided({QStringLiteral("00000001"), QStringLiteral("退货"), QString(), QString(),
                                  QDateTime::currentDateTime()})
                    .ok());
        QVERIFY(voids.markVoided({QStringLiteral("00000002"), QStringLiteral("退货"), QString(), QString(),
                                  QDateTime(QDate::currentDate().addMonths(-1), QTime(9, 0))})
                    .ok());
        MainWindow& w = f->open();
        w.form().setAccount(QStringLiteral("张三"));
        auto* cancel = f->find<QPushButton>(QStringLiteral("取消作废"));

        QVERIFY(w.form().viewInvoice(QStringLiteral("00000002")));
        // The button is shown for a voided invoice whatever month it was voided in; only pressing
        // it checks the month.
        QVERIFY(!cancel->isHidden());
        f->dialogs().answerQuestion(true, Dialogs::Default::No);
        f->click(QStringLiteral("取消作废"));
        // The refusal names the month of the voiding in the form yyyy年M月.
        QCOMPARE(f->dialogs().lastText(),
                 QStringLiteral("发票号00000002于%1作废，只能在作废当月取消作废。")
                     .arg(QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy年M月"))));
        QVERIFY(voids.markOf(QStringLiteral("00000002")).value());

        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        f->dialogs().answerQuestion(true, Dialogs::Default::No);
        f->click(QStringLiteral("取消作废"));
        // Once taken back the mark is gone, 取消作废 is hidden again and the invoice can be voided
        // anew.
        QVERIFY(!voids.markOf(QStringLiteral("00000001")).value());
        QVERIFY(cancel->isHidden());
        QVERIFY(f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        QVERIFY(f->find<QLabel>(QStringLiteral("作废标记"))->isHidden());
    }

    // A voided invoice prints only as a copy for the file, 作废 in red across the middle of the page,
    // once the operator agrees.
    void aVoidedInvoicePrintsAsACopyMarkedVoided() {
        QVERIFY(datafolder::seed(f->folder()).ok());
        QVERIFY(VoidStore(f->db())
                    .markVoided({QStringLiteral("00000001"), QStringLiteral("退货"), QString(), QString(),
                                 QDateTime::currentDateTime()})
                    .ok());
        MainWindow& w = f->open();
        std::optional<report::Report> previewed;
        w.printActions().setPresentPreview([&](report::Report& r, QWidget*) { previewed = r; });
        // PrintOne runs the preview, the same path the captured preview hook sees.
        auto* preview = w.findChild<QAction*>(QStringLiteral("PrintOne"));

        // With 否 nothing is previewed, so the voided invoice does not print at all.
        f->dialogs().answerQuestion(false, Dialogs::Default::No);
        preview->trigger();
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，只能打印标有“作废”的存档副本，是否打印？"));
        QVERIFY(!previewed);

        f->dialogs().answerQuestion(true, Dialogs::Default::No);
        preview->trigger();
        QVERIFY(previewed);
        const report::ReportItem* stamp = previewed->findItem(QStringLiteral("作废"));
        QVERIFY(stamp && stamp->visible);
        QCOMPARE(stamp->text, QStringLiteral("作废"));
        const QSizeF page = previewed->reportTemplate().pageSizeMm;
        // The stamp's rectangle must cover the page centre, worked out in millimetres from the
        // template's page size.
        QVERIFY(stamp->rectMm.contains(QPointF(page.width() / 2, page.height() / 2)));
        QCOMPARE(previewed->findItem(QStringLiteral("发票号"))->text, QStringLiteral("00000001"));

    }

    // A new invoice started from a voided one is no voided invoice.
    // 开具红字: the notice number asked, the red-letter invoice shown with its original named, the
    // original naming it in turn, and the stock's 票种 on the form.
    void aRedLetterInvoiceIsMadeFromTheOneShown() {
        // The roll's 票种 is 普通发票, which is what the red-letter invoice's form shows below.
        QVERIFY(StockStore(f->db())
                    .add(StockRoll{0, QStringLiteral("3200261130"), QStringLiteral("普通发票"),
                                   QStringLiteral("00000001"), QStringLiteral("00000050"), QDate(2026, 11, 1)})
                    .ok());
        // One line of 200.00 + 34.00 on the original, so a full credit comes to -234.
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公桌"), QStringLiteral("200.00"), QStringLiteral("34.00"));
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        auto* mark = f->find<QLabel>(QStringLiteral("红字标记"));
        QVERIFY(mark->isHidden());

        // An empty answer stands for 取消 on the notice number prompt.
        f->dialogs().answerInput(std::nullopt); // 取消 makes nothing
        f->click(QStringLiteral("开具红字"));
        QVERIFY(!f->stored(QStringLiteral("00000002")));

        f->dialogs().answerInput(QStringLiteral("4403112026000001"));
        f->click(QStringLiteral("开具红字"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("已开具红字发票00000002。部分冲红时请修改其商品数量，再打印。"));
        QCOMPARE(f->find<QLineEdit>(QStringLiteral("发票号"))->text(), QStringLiteral("00000002"));
        QCOMPARE(f->find<QComboBox>(QStringLiteral("票种"))->currentText(), QStringLiteral("普通发票"));
        QCOMPARE(f->stored(QStringLiteral("00000002"))->total, QStringLiteral("-234"));
        QVERIFY(!mark->isHidden());
        // The mark names the original's code and number and the notice number that was typed.
        QCOMPARE(mark->text(), QStringLiteral("红字发票：原发票代码4400，原发票号00000001，红字信息表编号4403112026000001"));
        // A red-letter invoice cannot take a red-letter invoice of its own, so the button is
        // disabled.
        QVERIFY(!f->find<QPushButton>(QStringLiteral("开具红字"))->isEnabled());

        QVERIFY(w.form().viewInvoice(QStringLiteral("00000001")));
        QCOMPARE(mark->text(), QStringLiteral("已开红字：00000002"));
        // Shown again, the original lists its red-letter invoice and keeps its own 票种.
        QCOMPARE(f->find<QComboBox>(QStringLiteral("票种"))->currentText(), QStringLiteral("专用发票"));
        // After a full one nothing is left to credit.
        f->dialogs().answerInput(QStringLiteral("4403112026000002"));
        f->click(QStringLiteral("开具红字"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已全额开具红字发票，没有可冲减的金额。"));
        QVERIFY(!f->stored(QStringLiteral("00000003")));
    }

    void aNewInvoiceIsNotVoided() {
        QVERIFY(VoidStore(f->db())
                    .markVoided({QStringLiteral("00000001"), QStringLiteral("退货"), QString(), QString(),
                                 QDateTime::currentDateTime()})
                    .ok());
        f->open();
        // The window opens on the voided 00000001, so the mark shows and 作废发票 is disabled from the
        // start.
        QVERIFY(!f->find<QLabel>(QStringLiteral("作废标记"))->isHidden());
        QVERIFY(!f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        f->click(QStringLiteral("新增发票"));
        // A new, unsaved invoice cannot be voided either.
        QVERIFY(!f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        f->type(QStringLiteral("发票号"), QStringLiteral("00000002"));
        f->click(QStringLiteral("保存发票"));
        // The save is not refused as a change to the voided invoice: being voided does not carry
        // over to the new number.
        QVERIFY(f->dialogs().lastText() != QStringLiteral("发票号00000001已作废，不能修改。"));
    }
};

QTEST_MAIN(TestVoiding)
#include "test_voiding.moc"
