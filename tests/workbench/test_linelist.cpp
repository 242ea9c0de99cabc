// The main window's side of the goods lines: deleting a line and what the line list's
// double-click does before a line window opens.
#include "workbenchfixture.h"

#include <QPushButton>

class TestLineList : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    void doubleClickLines(int row)
    {
        QTreeWidget* list = f->lines();
        const QPoint at = row < 0 ? QPoint(10, list->viewport()->height() - 5)
                                  : list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup()
    {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    void deletingLinesRewritesTheTotals()
    {
        f->addInvoice(QStringLiteral("00000001"));
        f->addInvoice(QStringLiteral("00000002"));
        const qint64 first =
            f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("0.1"), QStringLiteral("0.2"));
        const qint64 second =
            f->addLine(QStringLiteral("00000001"), QStringLiteral("桌子"), QStringLiteral("100"), QStringLiteral("17"));
        MainWindow& w = f->open();
        QVERIFY(w.viewInvoice(QStringLiteral("00000001"))); // an older invoice than the latest
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.30"));

        // No still reloads, and deletes nothing.
        f->dialogs().answerQuestion(false);
        f->click(QStringLiteral("Command5"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("确认删除第[%1]条开出信息明细吗?").arg(first)});
        QCOMPARE(f->lines()->topLevelItemCount(), 2);

        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("Command5"));
        QCOMPARE(w.shownNumber(), QStringLiteral("00000001"));
        QCOMPARE(f->lines()->topLevelItemCount(), 1);
        QCOMPARE(f->lines()->topLevelItem(0)->text(0), QString::number(second));
        QVERIFY(f->lines()->topLevelItem(0)->isSelected());
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("100.00"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("117.00"));
        QCOMPARE(f->text(QStringLiteral("大写金额")), QStringLiteral("壹佰壹拾柒圆整"));

        // The last line gone: zero totals.
        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("Command5"));
        QCOMPARE(f->lines()->topLevelItemCount(), 0);
        QCOMPARE(f->text(QStringLiteral("不含税总额")), QStringLiteral("0.00"));
        QCOMPARE(f->text(QStringLiteral("总税额")), QStringLiteral("0.00"));
        QCOMPARE(f->text(QStringLiteral("总金额")), QStringLiteral("0.00"));
        QVERIFY(f->text(QStringLiteral("大写金额")).isEmpty());
        QCOMPARE(f->stored(QStringLiteral("00000001"))->total, QStringLiteral("0"));
        QVERIFY(!w.isChanged());
    }

    void deleteWithoutASelectedLineAsksNothing()
    {
        f->addInvoice(QStringLiteral("00000001"));
        f->addLine(QStringLiteral("00000001"), QStringLiteral("办公椅"), QStringLiteral("100"), QStringLiteral("17"));
        f->open();
        f->lines()->clearSelection();
        f->click(QStringLiteral("Command5"));
        QVERIFY(f->dialogs().shown().isEmpty());
        QCOMPARE(InvoiceStore(f->db()).lines(QStringLiteral("00000001")).value().size(), 1);
        QVERIFY(f->lines()->topLevelItem(0)->isSelected()); // reloaded
    }

    void doubleClickOnANewInvoiceAsksToSaveFirst()
    {
        f->addInvoice(QStringLiteral("00000001"));
        f->open();
        f->click(QStringLiteral("新增发票"));
        doubleClickLines(-1);
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("请先保存新增发票的数据，再添加商品信息！")});
    }

};

QTEST_MAIN(TestLineList)
#include "test_linelist.moc"
