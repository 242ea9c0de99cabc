// 数据检查 opened from the main window's 帮助工具 menu: what a double-click asks for reaches the form
// and the party windows.
#include "../support/windowtest.h"
#include "../workbench/workbenchfixture.h"
#include "check/datacheckwindow.h"
#include "masterdata/buyereditdialog.h"

#include <QAction>

using windowtest::withModal;

namespace {

// Finds the child under the top-level group whose index is the kind's integer value, so the result
// tree must hold one group per kind in enum order. Each child's first column is matched against
// the key.
void doubleClick(DataCheckWindow* check, datacheck::Kind kind, const QString& key) {
    auto* list = windowtest::control<QTreeWidget>(check, QStringLiteral("检查结果"));
    QTreeWidgetItem* group = list->topLevelItem(int(kind));
    for (int i = 0; i < group->childCount(); ++i) {
        if (group->child(i)->text(0) == key) {
            // Scrolling first gives the item an on-screen rectangle. Its centre, in viewport
            // coordinates, is where the mouse events are sent.
            list->scrollToItem(group->child(i));
            const QPoint at = list->visualItemRect(group->child(i)).center();
            // The single click makes the item current before the double-click, as a user's first
            // press would.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
    }
    // Reached only when no child's key matches: the failure is recorded and the helper returns
    // without clicking anything.
    QFAIL(qPrintable(QStringLiteral("no finding %1").arg(key)));
}

} // namespace

class TestCheckWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    // Opens the check through the menu action itself, so each use also proves the entry exists
    // with its label. A missing entry stops the whole run, while a window that never shows only
    // warns, leaving callers to check visibility.
    DataCheckWindow* openCheck(MainWindow& w) {
        QAction* entry = w.findChild<QAction*>(QStringLiteral("datacheck"));
        if (!entry || entry->text() != QStringLiteral("数据检查"))
            qFatal("no 数据检查 in the menu");
        entry->trigger();
        auto* check = w.findChild<DataCheckWindow*>();
        if (check && !QTest::qWaitForWindowExposed(check))
            qWarning("数据检查 was not shown");
        return check;
    }

private slots:
    // Invoice 00000002 has no buyer, and 甲公司's tax number is the one the check rejects. These give
    // exactly the two findings that partyOpensInItsEditWindow counts. 00000003, added last, is
    // what the main window first shows.
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        const qint64 buyer = f->addBuyer(QStringLiteral("甲公司"), QStringLiteral("91350100M000100Y44"));
        const qint64 seller = f->addSeller(QStringLiteral("丁公司"), QStringLiteral("91350100M000100Y43"));
        f->addInvoice(QStringLiteral("00000001"), buyer, seller);
        f->addInvoice(QStringLiteral("00000002"), 0, seller); // no buyer
        f->addInvoice(QStringLiteral("00000003"), buyer, seller);
    }
    // The dialog recorder's finish must report nothing, as an empty string, before the fixture is
    // destroyed.
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void doubleClickShowsTheInvoiceAndTheWindowStaysOne() {
        MainWindow& w = f->open();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        DataCheckWindow* check = openCheck(w);
        QVERIFY(check && check->isVisible());
        doubleClick(check, datacheck::Kind::MissingBuyer, QStringLiteral("00000002"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000002"));
        QVERIFY(check->isVisible()); // beside the main window, for the next finding
        // Triggering the entry a second time hands back the window already open instead of
        // creating another.
        QCOMPARE(openCheck(w), check);
        QCOMPARE(w.findChildren<DataCheckWindow*>().size(), 1);
    }

    void unsavedChangesAskFirst() {
        MainWindow& w = f->open();
        w.form().setChanged(true);
        DataCheckWindow* check = openCheck(w);
        // The answer is queued before the double-click because the question is asked while the
        // double-click is handled. Refusing it keeps the form on 00000003.
        f->dialogs().answerQuestion(false);
        doubleClick(check, datacheck::Kind::MissingBuyer, QStringLiteral("00000002"));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        QCOMPARE(f->dialogs().shown().last().defaultAnswer, Dialogs::Default::No);
    }

    // The party opens in its edit window; once saved the check runs again.
    void partyOpensInItsEditWindow() {
        MainWindow& w = f->open();
        DataCheckWindow* check = openCheck(w);
        QCOMPARE(check->findings().size(), 2);
        QVERIFY(withModal<BuyerEditDialog>(
            [&] { doubleClick(check, datacheck::Kind::TaxNumber, QStringLiteral("甲公司")); },
            [](BuyerEditDialog* edit) {
                QCOMPARE(windowtest::field(edit, QStringLiteral("G_K名称"))->text(),
                         QStringLiteral("甲公司"));
                // Gives 甲公司 the seller's number, which the check accepts, so after saving only the
                // missing-buyer finding is left.
                windowtest::field(edit, QStringLiteral("G_K识别号"))
                    ->setText(QStringLiteral("91350100M000100Y43"));
                windowtest::click(edit, QStringLiteral("Command2"));
            }));
        QCOMPARE(f->dialogs().lastText(), QStringLiteral("购货单位修改成功！"));
        QCOMPARE(check->findings().size(), 1); // only the invoice without a buyer is left
    }
};

QTEST_MAIN(TestCheckWiring)
#include "test_checkwiring.moc"
