// 作废发票 in the main window: the reason asked, the mark shown, and a voided invoice no longer
// changed, deleted, printed or voided again.
#include "workbenchfixture.h"

#include "store/voidstore.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

class TestVoiding : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        f->addInvoice(QStringLiteral("00000001"));
    }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void voidedWithAReasonAndKeptAsItWas() {
        const QString remarkBefore = f->stored(QStringLiteral("00000001"))->remarks[0];
        MainWindow& w = f->open();
        w.form().setAccount(QStringLiteral("张三"));
        auto* mark = f->find<QLabel>(QStringLiteral("作废标记"));
        QVERIFY(mark->isHidden());

        // 取消 voids nothing.
        f->dialogs().answerChoice(QStringLiteral("取消"));
        f->click(QStringLiteral("作废发票"));
        QVERIFY(!VoidStore(f->db()).markOf(QStringLiteral("00000001")).value());

        f->dialogs().answerChoice(QStringLiteral("其他原因"));
        f->dialogs().answerInput(QStringLiteral(" 客户要求重开 "));
        f->click(QStringLiteral("作废发票"));
        const std::optional<VoidMark> stored = VoidStore(f->db()).markOf(QStringLiteral("00000001")).value();
        QVERIFY(stored);
        QCOMPARE(stored->reason, QStringLiteral("客户要求重开"));
        QCOMPARE(stored->account, QStringLiteral("张三"));
        QVERIFY(!mark->isHidden());
        QVERIFY(mark->text().startsWith(QStringLiteral("已作废：客户要求重开（张三 ")));
        QVERIFY(!f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        QVERIFY(f->stored(QStringLiteral("00000001"))); // kept

        // Each change is refused, saying why; nothing is asked and nothing printed.
        f->type(QStringLiteral("X_备注1"), QStringLiteral("改一下"));
        f->click(QStringLiteral("保存发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能修改。"));
        f->click(QStringLiteral("删除发票"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能删除。"));
        f->click(QStringLiteral("Command4"));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能添加商品明细。"));
        w.findChild<QAction*>(QStringLiteral("PrintOne"))->trigger();
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("发票号00000001已作废，不能打印。"));
        QVERIFY(f->stored(QStringLiteral("00000001")));
        QCOMPARE(f->stored(QStringLiteral("00000001"))->remarks[0], remarkBefore);
    }

    // A new invoice started from a voided one is no voided invoice.
    void aNewInvoiceIsNotVoided() {
        QVERIFY(VoidStore(f->db())
                    .markVoided({QStringLiteral("00000001"), QStringLiteral("退货"), QString(), QString(),
                                 QDateTime::currentDateTime()})
                    .ok());
        f->open();
        QVERIFY(!f->find<QLabel>(QStringLiteral("作废标记"))->isHidden());
        QVERIFY(!f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        f->click(QStringLiteral("新增发票"));
        QVERIFY(!f->find<QPushButton>(QStringLiteral("作废发票"))->isEnabled());
        f->type(QStringLiteral("发票号"), QStringLiteral("00000002"));
        f->click(QStringLiteral("保存发票"));
        QVERIFY(f->dialogs().lastText() != QStringLiteral("发票号00000001已作废，不能修改。"));
    }
};

QTEST_MAIN(TestVoiding)
#include "test_voiding.moc"
