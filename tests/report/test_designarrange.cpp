// Arranging several items at once: lining up by the first selected, spacing, sizing, the order they
// are painted in, locking, and carrying items between templates through the clipboard.
#include "designfixture.h"
#include "report/report.h"
#include "report/templatecodec.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QtTest>

namespace {

// The form with three small labels to arrange: 甲 at 10, 乙 at 35 and 丙 at 90 mm across.
ReportTemplate boxes() {
    ReportTemplate tpl = form();
    tpl.items << item(QStringLiteral("甲"), ItemKind::Label, QRectF(10, 50, 20, 5))
              << item(QStringLiteral("乙"), ItemKind::Label, QRectF(35, 62, 10, 7))
              << item(QStringLiteral("丙"), ItemKind::Label, QRectF(90, 70, 30, 4));
    return tpl;
}

QList<QRectF> rectsOf(DesignDocument& doc, const QStringList& names) {
    QList<QRectF> rects;
    for (const QString& name : names)
        rects << rectOf(doc, name);
    return rects;
}

} // namespace

class TestDesignArrange : public QObject {
    Q_OBJECT

private slots:
    void arrangesByTheFirstSelected_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<QRectF>>("expected"); // 乙, 甲, 丙: selected in that order
        const QRectF a(10, 50, 20, 5), b(35, 62, 10, 7), c(90, 70, 30, 4);
        QTest::newRow("左对齐") << "designAlignLeft"
                                << QList<QRectF>{b, QRectF(35, 50, 20, 5), QRectF(35, 70, 30, 4)};
        QTest::newRow("右对齐") << "designAlignRight"
                                << QList<QRectF>{b, QRectF(25, 50, 20, 5), QRectF(15, 70, 30, 4)};
        QTest::newRow("顶端对齐") << "designAlignTop"
                                  << QList<QRectF>{b, QRectF(10, 62, 20, 5), QRectF(90, 62, 30, 4)};
        QTest::newRow("底端对齐") << "designAlignBottom"
                                  << QList<QRectF>{b, QRectF(10, 64, 20, 5), QRectF(90, 65, 30, 4)};
        // From 甲's left edge at 10 to 丙's right edge at 120: 60 mm of boxes, two gaps of 25.
        QTest::newRow("横向等距") << "designSpaceAcross" << QList<QRectF>{QRectF(55, 62, 10, 7), a, c};
        // From 甲's top at 50 to 丙's bottom at 74: 16 mm of boxes, two gaps of 4.
        QTest::newRow("纵向等距") << "designSpaceDown" << QList<QRectF>{QRectF(35, 59, 10, 7), a, c};
        QTest::newRow("等宽") << "designSameWidth"
                              << QList<QRectF>{b, QRectF(10, 50, 10, 5), QRectF(90, 70, 10, 4)};
        QTest::newRow("等高") << "designSameHeight"
                              << QList<QRectF>{b, QRectF(10, 50, 20, 7), QRectF(90, 70, 30, 7)};
    }
    void arrangesByTheFirstSelected() {
        QFETCH(QString, action);
        QFETCH(QList<QRectF>, expected);
        Shown s;
        s.doc().reset(boxes());
        const QStringList names{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")};
        // Selected as the operator does: a click, then Ctrl+clicks.
        QTest::mouseClick(s.viewport, Qt::LeftButton, {}, s.centreOf(names.at(0)));
        QTest::mouseClick(s.viewport, Qt::LeftButton, Qt::ControlModifier, s.centreOf(names.at(1)));
        QAction* arrange = s.child<QAction>(action);
        QVERIFY(!arrange->isEnabled() || !action.startsWith(QLatin1String("designSpace")));
        QTest::mouseClick(s.viewport, Qt::LeftButton, Qt::ControlModifier, s.centreOf(names.at(2)));
        QCOMPARE(s.doc().selection(), names);
        QVERIFY(arrange->isEnabled());
        arrange->trigger();
        const QList<QRectF> arranged = rectsOf(s.doc(), names);
        for (int k = 0; k < 3; ++k)
            COMPARE_RECT(arranged.at(k), expected.at(k));
        // One step, undone at once.
        QCOMPARE(s.doc().undoStack()->count(), 1);
        QCOMPARE(s.child<QAction>(QStringLiteral("designUndo"))->toolTip(),
                 QStringLiteral("撤销%1 (Ctrl+Z)").arg(QString::fromUtf8(QTest::currentDataTag())));
        s.doc().undoStack()->undo();
        QCOMPARE(s.doc().reportTemplate(), boxes());
    }

    void lockedItemsStayPut() {
        ScriptedDialogs dialogs;
        Shown s;
        s.doc().reset(boxes());
        s.doc().setSelection({QStringLiteral("甲")});
        auto* lock = s.child<QCheckBox>(QStringLiteral("designLocked"));
        lock->click();
        QVERIFY(s.doc().isLocked(s.doc().reportTemplate().indexOf(QStringLiteral("甲"))));
        const QRectF a = rectOf(s.doc(), QStringLiteral("甲"));
        QVERIFY(!s.child<QDoubleSpinBox>(QStringLiteral("designX"))->isEnabled());

        // Neither a drag, nor the arrow keys, nor lining up by another item moves it; the others go.
        s.drag(s.centreOf(QStringLiteral("甲")), s.centreOf(QStringLiteral("甲")) + QPoint(40, 30));
        s.view->setFocus();
        QTest::keyClick(s.view, Qt::Key_Right);
        s.doc().setSelection({QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")});
        s.child<QAction>(QStringLiteral("designAlignTop"))->trigger();
        QCOMPARE(rectOf(s.doc(), QStringLiteral("甲")), a);
        QCOMPARE(rectOf(s.doc(), QStringLiteral("丙")).y(), 62.0);
        // Dragging the selection by another item leaves the locked one where it is.
        s.drag(s.centreOf(QStringLiteral("丙")), s.centreOf(QStringLiteral("丙")) + QPoint(0, 40));
        QCOMPARE(rectOf(s.doc(), QStringLiteral("甲")), a);
        QVERIFY(rectOf(s.doc(), QStringLiteral("丙")).y() > 62);

        // The lock is kept in the file, which then needs a program that knows it.
        const QByteArray json = templateToJson(s.doc().reportTemplate());
        QVERIFY(json.contains("\"formatVersion\": 2"));
        QVERIFY(json.contains("\"locked\": true"));
        QCOMPARE(*templateFromJson(json), s.doc().reportTemplate());
        QCOMPARE(dialogs.finish(), QString());
    }

    void raiseAndLowerChangeWhatIsPaintedOnTop() {
        DesignDocument doc;
        doc.reset(boxes());
        auto order = [&] {
            QStringList names;
            for (const ReportItem& i : doc.reportTemplate().items)
                names << i.name;
            return names.join(QLatin1Char(' '));
        };
        doc.setSelection({QStringLiteral("发票号"), QStringLiteral("购方名称")});
        QVERIFY(doc.raiseSelection());
        QCOMPARE(order(), QStringLiteral("背景 标题 发票号 购方名称 分隔线 甲 乙 丙"));
        // Never under the form's artwork, which covers the page.
        QVERIFY(doc.lowerSelection());
        QVERIFY(!doc.lowerSelection());
        QCOMPARE(order(), QStringLiteral("背景 发票号 购方名称 标题 分隔线 甲 乙 丙"));
        doc.setSelection({QStringLiteral("丙")});
        QVERIFY(!doc.raiseSelection());
        QCOMPARE(doc.undoStack()->count(), 2);
        doc.undoStack()->undo();
        doc.undoStack()->undo();
        QCOMPARE(doc.reportTemplate(), boxes());
    }

    // Ctrl+C in one template, Ctrl+V in another: the items land where they were, under names of
    // their own where the other template has them already.
    void pastesBetweenTemplates() {
        ScriptedDialogs dialogs;
        Shown from;
        from.doc().reset(boxes());
        from.doc().setSelection({QStringLiteral("发票号"), QStringLiteral("甲")});
        from.view->setFocus();
        QTest::keyClick(from.view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(dialogs.clipboardText().contains(QStringLiteral("\"甲\"")));
        QVERIFY(!dialogs.clipboardData(kItemsMimeType).isEmpty());

        Shown to;
        to.view->setFocus();
        QTest::keyClick(to.view, Qt::Key_V, Qt::ControlModifier);
        const ReportTemplate& pasted = to.doc().reportTemplate();
        QCOMPARE(pasted.items.size(), form().items.size() + 2);
        QCOMPARE(to.doc().selection(), (QStringList{QStringLiteral("发票号2"), QStringLiteral("甲")}));
        QCOMPARE(pasted.items.at(pasted.indexOf(QStringLiteral("发票号2"))).rectMm, QRectF(170, 5, 40, 8));
        QCOMPARE(pasted.items.last(), boxes().items.at(5));
        // The copy under a name of its own prints what is filled into the item it was copied from,
        // as the original does.
        Report printed;
        printed.setTemplate(pasted);
        QVERIFY(printed.setText(QStringLiteral("发票号"), QStringLiteral("00012345")));
        for (const char* name : {"发票号", "发票号2"})
            QCOMPARE(printed.findItem(QString::fromUtf8(name))->text, QStringLiteral("00012345"));
        QCOMPARE(printed.missingItems(), QStringList());
        QCOMPARE(to.doc().undoStack()->count(), 1);
        to.doc().undoStack()->undo();
        QCOMPARE(to.doc().reportTemplate(), form());

        // Text another program put there is no item: said, and nothing changes.
        dialogs.setClipboardText(QStringLiteral("发票号"));
        to.child<QAction>(QStringLiteral("designPaste"))->trigger();
        QCOMPARE(dialogs.lastText(), QStringLiteral("剪贴板中没有可粘贴的模板项目。"));
        QCOMPARE(to.doc().reportTemplate(), form());
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestDesignArrange)
#include "test_designarrange.moc"
