// The browser opened from the main window's menu: what it hands back reaches the invoice form.
#include "../support/windowtest.h"
#include "../workbench/workbenchfixture.h"
#include "browser/issuedinvoicebrowser.h"

#include <QAction>
#include <QTreeView>

using windowtest::withModal;

namespace {

// Selects the row of `number` in the browser's list and double-clicks it.
void doubleClickInvoice(IssuedInvoiceBrowser* browser, const QString& number) {
    auto* list = windowtest::control<QTreeView>(browser, QStringLiteral("ListView1"));
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() == number) {
            const QPoint at = list->visualRect(index).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no row %1").arg(number)));
}

} // namespace

class TestBrowserWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    void openBrowser(MainWindow& w, const std::function<void(IssuedInvoiceBrowser*)>& action) {
        QAction* entry = w.findChild<QAction*>(QStringLiteral("issuedinvoices"));
        QVERIFY(entry && entry->isEnabled());
        QVERIFY(withModal<IssuedInvoiceBrowser>([&] { entry->trigger(); }, action));
    }

private slots:
    void init() {
        f = std::make_unique<WorkbenchFixture>();
        for (const char* number : {"00000001", "00000002", "00000003"})
            f->addInvoice(QString::fromUtf8(number));
    }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void doubleClickShowsTheInvoice() {
        MainWindow& w = f->open();
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000003"));
        openBrowser(w, [](IssuedInvoiceBrowser* b) { doubleClickInvoice(b, QStringLiteral("00000001")); });
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000001"));
        QVERIFY(!w.form().isChanged());
    }

    void unsavedChangesAskFirst_data() {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("give up the changes") << true;
        QTest::newRow("keep them") << false;
    }
    void unsavedChangesAskFirst() {
        QFETCH(bool, giveUp);
        MainWindow& w = f->open();
        w.form().setChanged(true);
        f->dialogs().answerQuestion(giveUp);
        openBrowser(w, [&](IssuedInvoiceBrowser* b) {
            doubleClickInvoice(b, QStringLiteral("00000001"));
            QCOMPARE(b->isVisible(), !giveUp); // No keeps the browser open
        });
        QCOMPARE(f->dialogs().lastText(),
                 QStringLiteral("当前发票有未保存的修改，是否放弃修改并打开所选发票？"));
        QCOMPARE(w.form().shownNumber(), giveUp ? QStringLiteral("00000001") : QStringLiteral("00000003"));
        QCOMPARE(w.form().isChanged(), !giveUp);
    }

    void deletingTheShownInvoiceShowsTheLatest() {
        MainWindow& w = f->open();
        f->dialogs().answerQuestion(true);
        openBrowser(w, [](IssuedInvoiceBrowser* b) {
            windowtest::click(b, QStringLiteral("Command1")); // the first row: 00000003, on screen
        });
        QVERIFY(!f->stored(QStringLiteral("00000003")));
        QCOMPARE(w.form().shownNumber(), QStringLiteral("00000002"));
    }
};

QTEST_MAIN(TestBrowserWiring)
#include "test_browserwiring.moc"
