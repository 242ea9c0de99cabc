// The template designer: edits of the document with their undo steps, and the designer widget
// driven by keyboard and mouse.
#include "report/designdocument.h"
#include "report/reportdesigner.h"

#include <QtTest>

using namespace report;

class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void attachesACopy() {
        ReportTemplate tpl;
        tpl.pageSizeMm = QSizeF(240, 140);
        ReportItem item;
        item.name = QStringLiteral("发票号");
        item.rectMm = QRectF(10, 10, 30, 5);
        tpl.items.append(item);
        Report report(tpl);
        ReportDesigner designer;
        designer.attach(&report);
        designer.document().setSelection({QStringLiteral("发票号")});
        designer.document().moveSelection(QPointF(1, 0));
        QVERIFY(designer.isModified());
        QCOMPARE(report.reportTemplate().items.at(0).rectMm, QRectF(10, 10, 30, 5));
        designer.commit();
        QCOMPARE(report.reportTemplate().items.at(0).rectMm, QRectF(11, 10, 30, 5));
    }
};

QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
