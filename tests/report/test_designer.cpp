// The template designer: edits of the document with their undo steps, and the designer driven as the
// operator drives it, by keys, mouse and the property panel.
#include "designfixture.h"
#include "report/designdocument.h"
#include "report/designview.h"
#include "report/reportdesigner.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void nudgesOfOneSelectionAreOneUndoStep() {
        DesignDocument doc;
        doc.reset(form());
        doc.setSelection({QStringLiteral("发票号")});
        for (int i = 0; i < 3; ++i)
            doc.moveSelection(QPointF(0.1, 0));
        doc.moveSelection(QPointF(0, -0.1));
        QCOMPARE(doc.undoStack()->count(), 1);
        // Sums of tenths stay tenths in the file: exactly the double 170.3 is, not 170.30000000000001.
        QCOMPARE(rectOf(doc, QStringLiteral("发票号")), QRectF(170.3, 4.9, 40, 8));
        QVERIFY(rectOf(doc, QStringLiteral("发票号")).x() == 170.3);
        QVERIFY(rectOf(doc, QStringLiteral("发票号")).y() == 4.9);

        // Another selection starts another step, and so does a resize.
        doc.setSelection({QStringLiteral("发票号"), QStringLiteral("购方名称")});
        doc.moveSelection(QPointF(1, 1));
        doc.resizeSelection(QSizeF(0.1, 0));
        doc.resizeSelection(QSizeF(0.1, 0));
        QCOMPARE(doc.undoStack()->count(), 3);
        COMPARE_RECT(rectOf(doc, QStringLiteral("购方名称")), QRectF(31, 41, 100.2, 6));

        doc.undoStack()->undo();
        doc.undoStack()->undo();
        COMPARE_RECT(rectOf(doc, QStringLiteral("购方名称")), QRectF(30, 40, 100, 6));
        doc.undoStack()->undo();
        QCOMPARE(rectOf(doc, QStringLiteral("发票号")), QRectF(170, 5, 40, 8));
        QVERIFY(doc.undoStack()->isClean());
        doc.undoStack()->redo();
        QCOMPARE(rectOf(doc, QStringLiteral("发票号")), QRectF(170.3, 4.9, 40, 8));

        // Nudged there and back again: no step is left, and nothing is modified.
        doc.undoStack()->undo();
        doc.setSelection({QStringLiteral("标题")});
        doc.moveSelection(QPointF(0.1, 0));
        doc.moveSelection(QPointF(-0.1, 0));
        QCOMPARE(doc.undoStack()->count(), 0);
        QVERIFY(doc.undoStack()->isClean());
    }

    void resizingNeverTurnsABoxInsideOut() {
        DesignDocument doc;
        doc.reset(form());
        doc.setSelection({QStringLiteral("发票号"), QStringLiteral("分隔线")});
        doc.resizeSelection(QSizeF(-250, -10));
        // A box stops at nothing; a line may point back.
        COMPARE_RECT(rectOf(doc, QStringLiteral("发票号")), QRectF(170, 5, 0, 0));
        COMPARE_RECT(rectOf(doc, QStringLiteral("分隔线")), QRectF(20, 100, -50, -10));
    }

    void theBackgroundIsNeverSelected() {
        Shown s;
        s.doc().setSelection({QStringLiteral("背景"), QStringLiteral("标题")});
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("标题")});
        // A click on the artwork where no item is clears the selection and selects nothing.
        QTest::mouseClick(s.viewport, Qt::LeftButton, {}, s.at(QPointF(200, 60)));
        QVERIFY(s.doc().selection().isEmpty());
        // Nor does a drag across the artwork move it: it draws a band that takes the items it touches.
        s.drag(s.at(QPointF(2, 2)), s.at(QPointF(150, 45)));
        QCOMPARE(s.doc().selection(), (QStringList{QStringLiteral("购方名称"), QStringLiteral("标题")}));
        QCOMPARE(s.doc().undoStack()->count(), 0);
        // Any picture covering the page is artwork, whatever its name.
        ReportTemplate tpl = form();
        tpl.items[0].name = QStringLiteral("底图");
        s.doc().reset(tpl);
        QTest::mouseClick(s.viewport, Qt::LeftButton, {}, s.at(QPointF(200, 60)));
        QVERIFY(s.doc().selection().isEmpty());
    }

    void clicksSelect() {
        Shown s;
        QTest::mouseClick(s.viewport, Qt::LeftButton, {}, s.centreOf(QStringLiteral("发票号")));
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("发票号")});
        QTest::mouseClick(s.viewport, Qt::LeftButton, Qt::ControlModifier,
                          s.centreOf(QStringLiteral("标题")));
        QCOMPARE(s.doc().selection(), (QStringList{QStringLiteral("发票号"), QStringLiteral("标题")}));
        QTest::mouseClick(s.viewport, Qt::LeftButton, Qt::ControlModifier,
                          s.centreOf(QStringLiteral("发票号")));
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("标题")});
        // A line of no height is hit within a few pixels of it.
        QTest::mouseClick(s.viewport, Qt::LeftButton, {}, s.at(QPointF(120, 100)) + QPoint(0, 2));
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("分隔线")});
        // Ctrl+A takes everything but the artwork.
        QTest::keyClick(s.view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(s.doc().selection().size(), 4);
        QVERIFY(!s.doc().selection().contains(QStringLiteral("背景")));
    }

    void arrowKeysOnTheView_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QRectF>("expected");
        // 发票号 is at 170, 5, 40 × 8 mm.
        QTest::newRow("arrow moves 1 mm")
            << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QRectF(171, 5, 40, 8);
        QTest::newRow("arrow up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QRectF(170, 4, 40, 8);
        QTest::newRow("Ctrl moves 0.1 mm")
            << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << QRectF(169.9, 5, 40, 8);
        QTest::newRow("Ctrl down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                   << QRectF(170, 5.1, 40, 8);
        QTest::newRow("Shift widens 0.1 mm")
            << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QRectF(170, 5, 40.1, 8);
        QTest::newRow("Shift narrows")
            << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QRectF(170, 5, 39.9, 8);
        QTest::newRow("Shift lowers")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QRectF(170, 5, 40, 7.9);
        QTest::newRow("Ctrl+Shift does nothing")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
            << QRectF(170, 5, 40, 8);
    }
    void arrowKeysOnTheView() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QRectF, expected);
        Shown s;
        s.doc().setSelection({QStringLiteral("发票号")});
        QCOMPARE(s.view->objectName(), QStringLiteral("designView"));
        s.view->setFocus();
        QTest::keyClick(s.view, Qt::Key(key), modifiers);
        COMPARE_RECT(rectOf(s.doc(), QStringLiteral("发票号")), expected);
        // Ten presses are one undo step, undone by Ctrl+Z.
        for (int i = 1; i < 10; ++i)
            QTest::keyClick(s.view, Qt::Key(key), modifiers);
        QCOMPARE(s.doc().undoStack()->count(), expected == QRectF(170, 5, 40, 8) ? 0 : 1);
        QTest::keyClick(s.view, Qt::Key_Z, Qt::ControlModifier);
        COMPARE_RECT(rectOf(s.doc(), QStringLiteral("发票号")), QRectF(170, 5, 40, 8));
        QTest::keyClick(s.view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(s.doc().undoStack()->index(), s.doc().undoStack()->count());
    }

    void dragMovesByTheDistanceOnTheScreen() {
        Shown s;
        const double ppm = s.view->pixelsPerMm();
        const QPoint from = s.centreOf(QStringLiteral("购方名称"));
        s.drag(from, from + QPoint(int(std::round(20 * ppm)), int(std::round(-10 * ppm))));
        const QRectF moved = rectOf(s.doc(), QStringLiteral("购方名称"));
        // To a tenth of a millimetre, whole pixels apart.
        QVERIFY(std::abs(moved.x() - 50) <= 0.15 && std::abs(moved.y() - 30) <= 0.15);
        QCOMPARE(std::round(moved.x() * 10) / 10, moved.x());
        QCOMPARE(moved.size(), QSizeF(100, 6));
        QCOMPARE(s.doc().undoStack()->count(), 1);
        QCOMPARE(s.child<QAction>(QStringLiteral("designUndo"))->toolTip(),
                 QStringLiteral("撤销移动 (Ctrl+Z)"));

        // With the 1 mm grid and snapping the item lands on whole millimetres, at 200 % as well.
        s.child<QAction>(QStringLiteral("designGrid1"))->trigger();
        s.child<QAction>(QStringLiteral("designSnap"))->trigger();
        s.child<QAction>(QStringLiteral("designZoom200"))->trigger();
        QCOMPARE(s.view->zoom(), 2.0);
        const QPoint again = s.centreOf(QStringLiteral("购方名称"));
        s.drag(again, again + QPoint(int(std::round(5 * s.view->pixelsPerMm())), 0));
        QCOMPARE(rectOf(s.doc(), QStringLiteral("购方名称")).topLeft(), QPointF(55, 30));

        // Past the view's edge the page scrolls along, and the item goes as far as the page went.
        const int scrolled = s.view->horizontalScrollBar()->value();
        const QPoint start = s.centreOf(QStringLiteral("购方名称"));
        const QPoint beyond(s.viewport->width() + 30, start.y());
        QTest::mousePress(s.viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(s.viewport, (start + beyond) / 2);
        QTest::mouseMove(s.viewport, beyond);
        QTest::mouseRelease(s.viewport, Qt::LeftButton, {}, beyond);
        const double scrolledMm = (s.view->horizontalScrollBar()->value() - scrolled) / s.view->pixelsPerMm();
        QVERIFY(scrolledMm >= 20 / s.view->pixelsPerMm());
        QCOMPARE(rectOf(s.doc(), QStringLiteral("购方名称")).x(),
                 55 + std::round((beyond.x() - start.x()) / s.view->pixelsPerMm() + scrolledMm));

        for (int i = 0; i < 3; ++i)
            s.doc().undoStack()->undo();
        QCOMPARE(rectOf(s.doc(), QStringLiteral("购方名称")), QRectF(30, 40, 100, 6));
    }

    // Templates place items to the hundredth; a drag moves them by the distance dragged (to the
    // tenth), never onto another position than the one it started from plus that distance.
    void dragKeepsThePositionBetweenTenths_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("dragMm");
        QTest::newRow("true size") << 1.0 << QPointF(20, -10);
        QTest::newRow("zoomed in, small") << 3.0 << QPointF(1.3, 0.7);
        QTest::newRow("zoomed out") << 0.5 << QPointF(-12, 4);
    }
    void dragKeepsThePositionBetweenTenths() {
        QFETCH(double, zoom);
        QFETCH(QPointF, dragMm);
        Shown s;
        ReportTemplate tpl = form();
        tpl.items[2].rectMm = QRectF(30.05, 40.25, 100, 6);
        tpl.items[3].rectMm = QRectF(80.12, 10.37, 80, 10);
        s.doc().reset(tpl);
        s.view->setZoom(zoom);
        s.doc().setSelection({QStringLiteral("购方名称"), QStringLiteral("标题")});
        const double ppm = s.view->pixelsPerMm();
        const QPoint from = s.centreOf(QStringLiteral("购方名称"));
        const QPoint by(int(std::round(dragMm.x() * ppm)), int(std::round(dragMm.y() * ppm)));
        s.drag(from, from + by);
        const QPointF moved(std::round(by.x() / ppm * 10) / 10, std::round(by.y() / ppm * 10) / 10);
        COMPARE_RECT(rectOf(s.doc(), QStringLiteral("购方名称")),
                     QRectF(QPointF(30.05, 40.25) + moved, QSizeF(100, 6)));
        COMPARE_RECT(rectOf(s.doc(), QStringLiteral("标题")),
                     QRectF(QPointF(80.12, 10.37) + moved, QSizeF(80, 10)));
    }

    void zoomKeepsWhatTheOperatorLooksAt() {
        Shown s;
        auto wheel = [&](const QPoint& at, Qt::KeyboardModifiers mods) {
            QWheelEvent event(at, s.viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, mods,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(s.viewport, &event);
        };
        s.view->setZoom(2.0); // the page scrolls both ways
        const QPoint pointer = s.centreOf(QStringLiteral("购方名称"));
        wheel(pointer, Qt::ControlModifier);
        QCOMPARE(s.view->zoom(), 2.5);
        // The millimetre under the pointer stays under it, to the pixel.
        const QPointF under = s.view->viewToMm(pointer);
        QVERIFY(QLineF(under, rectOf(s.doc(), QStringLiteral("购方名称")).center()).length() <=
                1 / s.view->pixelsPerMm());
        wheel(pointer, Qt::NoModifier);
        QCOMPARE(s.view->zoom(), 2.5);
        s.view->zoomToFit();

        // A zoom button keeps the selection in sight, even one at the page's edge.
        s.doc().setSelection({QStringLiteral("发票号")});
        s.child<QAction>(QStringLiteral("designZoom200"))->trigger();
        QVERIFY(s.viewport->rect().contains(s.centreOf(QStringLiteral("发票号"))));
        QCOMPARE(s.child<QLabel>(QStringLiteral("designZoom"))->text(), QStringLiteral("缩放 200%"));
    }

    void handlesResize() {
        Shown s;
        s.child<QAction>(QStringLiteral("designGrid1"))->trigger();
        s.child<QAction>(QStringLiteral("designSnap"))->trigger();
        s.doc().setSelection({QStringLiteral("发票号")});
        const double ppm = s.view->pixelsPerMm();
        // The bottom-right handle: both edges follow; the top-left corner stays.
        s.drag(s.at(QPointF(210, 13)),
               s.at(QPointF(210, 13)) + QPoint(int(std::round(-10 * ppm)), int(std::round(2 * ppm))));
        QCOMPARE(rectOf(s.doc(), QStringLiteral("发票号")), QRectF(170, 5, 30, 10));
        // The left handle past the right edge stops there.
        s.drag(s.at(QPointF(170, 10)), s.at(QPointF(230, 10)));
        QCOMPARE(rectOf(s.doc(), QStringLiteral("发票号")), QRectF(200, 5, 0, 10));
        QCOMPARE(s.doc().undoStack()->count(), 2);

        // A line has a handle at each end, and its end may pass its start.
        s.doc().setSelection({QStringLiteral("分隔线")});
        s.drag(s.at(QPointF(220, 100)), s.at(QPointF(10, 90)));
        QCOMPARE(rectOf(s.doc(), QStringLiteral("分隔线")), QRectF(20, 100, -10, -10));
    }

    void backgroundAndSampleDataChangeOnlyTheView() {
        Shown s;
        const double ppm = s.view->pixelsPerMm();
        auto inked = [&](const QImage& page, const QRectF& mm) {
            int count = 0;
            const QRect r(QPoint(int(mm.left() * ppm), int(mm.top() * ppm)),
                          QPoint(int(mm.right() * ppm), int(mm.bottom() * ppm)));
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    count += page.pixel(x, y) != QColor(Qt::white).rgb();
            return count;
        };
        const QRectF artworkEdge(4.8, 60, 0.4, 20); // the frame's left stroke
        const QRectF buyer(30, 40, 100, 6);
        const QImage plain = s.view->renderPage();
        QVERIFY(inked(plain, artworkEdge) > 0);
        QCOMPARE(inked(plain, buyer), 0);

        s.child<QAction>(QStringLiteral("designBackground"))->trigger();
        QCOMPARE(inked(s.view->renderPage(), artworkEdge), 0);
        s.child<QAction>(QStringLiteral("designBackground"))->trigger();

        // Sample data fills the values a job fills, by name or with the caller's values; a label
        // keeps its own text.
        s.child<QAction>(QStringLiteral("designSample"))->trigger();
        const QImage byName = s.view->renderPage();
        QVERIFY(inked(byName, buyer) > 0);
        QCOMPARE(byName.copy(QRect(int(80 * ppm), int(10 * ppm), int(80 * ppm), int(10 * ppm))),
                 plain.copy(QRect(int(80 * ppm), int(10 * ppm), int(80 * ppm), int(10 * ppm))));
        s.designer.setSampleValues(
            {{QStringLiteral("购方名称"), QStringLiteral("一二三四五六七八九十一二三四五六七八九十")}});
        QVERIFY(inked(s.view->renderPage(), buyer) > inked(byName, buyer));

        // None of it is in the design.
        QVERIFY(!s.designer.isModified());
        s.designer.commit();
        QCOMPARE(s.report.reportTemplate(), form());
    }

    void nudgedItemsShowAsThePageWillPrint() {
        Shown s;
        s.child<QAction>(QStringLiteral("designSample"))->trigger();
        s.doc().setSelection({QStringLiteral("购方名称"), QStringLiteral("标题")});
        s.view->setFocus();
        s.viewport->grab(); // painted before each press and after, as on the screen
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(s.view, Qt::Key_Down);
            s.viewport->grab();
        }
        const QImage nudged = s.viewport->grab().toImage();
        // Painted again from scratch, the same selection shows the same pixels: nothing is left at
        // the old place, nothing is drawn twice.
        s.doc().setSelection({});
        s.doc().setSelection({QStringLiteral("购方名称"), QStringLiteral("标题")});
        QCOMPARE(s.viewport->grab().toImage(), nudged);
        QCOMPARE(rectOf(s.doc(), QStringLiteral("标题")), QRectF(80, 13, 80, 10));
    }

    void addAndDeleteWithUndo() {
        Shown s;
        s.child<QAction>(QStringLiteral("designAddLabel"))->trigger();
        s.child<QAction>(QStringLiteral("designAddLabel"))->trigger();
        const ReportTemplate& tpl = s.doc().reportTemplate();
        QCOMPARE(tpl.items.size(), 7);
        // Names stay unique; the new item is selected, inside the page, where the operator looks.
        QCOMPARE(tpl.items.at(5).name, QStringLiteral("标签"));
        QCOMPARE(tpl.items.at(6).name, QStringLiteral("标签2"));
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("标签2")});
        QVERIFY(QRectF(0, 0, 240, 140).contains(tpl.items.at(6).rectMm));

        s.doc().setSelection({QStringLiteral("发票号"), QStringLiteral("标签")});
        s.view->setFocus();
        QTest::keyClick(s.view, Qt::Key_Delete);
        QCOMPARE(s.doc().reportTemplate().indexOf(QStringLiteral("发票号")), -1);
        QCOMPARE(s.doc().reportTemplate().items.size(), 5);
        QVERIFY(s.doc().selection().isEmpty());
        s.doc().undoStack()->undo();
        QCOMPARE(s.doc().reportTemplate().items.at(1), form().items.at(1));
        s.doc().undoStack()->undo();
        s.doc().undoStack()->undo();
        QCOMPARE(s.doc().reportTemplate(), form());
    }

    // Ctrl+D copies the selection 2 mm down and right under new names, as one step, and selects
    // the copies; a copy is a new item, not one a print job fills.
    void duplicateCopiesTheSelection() {
        Shown s;
        s.doc().setSelection({QStringLiteral("发票号"), QStringLiteral("标题")});
        s.view->setFocus();
        QTest::keyClick(s.view, Qt::Key_D, Qt::ControlModifier);
        const ReportTemplate& tpl = s.doc().reportTemplate();
        QCOMPARE(tpl.items.size(), 7);
        QCOMPARE(s.doc().selection(), (QStringList{QStringLiteral("发票号2"), QStringLiteral("标题2")}));
        QVERIFY(sameRect(rectOf(s.doc(), QStringLiteral("发票号2")), QRectF(172, 7, 40, 8)));
        QCOMPARE(tpl.items.at(6).text, QStringLiteral("增值税普通发票"));
        QVERIFY(!s.doc().isFilledByName(QStringLiteral("发票号2")));
        s.doc().undoStack()->undo();
        QCOMPARE(s.doc().reportTemplate(), form());
        s.doc().setSelection({});
        QVERIFY(!s.child<QAction>(QStringLiteral("designDuplicate"))->isEnabled());
    }

    void addsAPictureFromAFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("svg, 2:1") << QByteArray(
                                         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 100'>"
                                         "<circle cx='50' cy='50' r='40'/></svg>")
                                  << "svg" << QString();
        QTest::newRow("svg naming a file")
            << QByteArray(
                   "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                   "viewBox='0 0 10 10'><image xlink:href='/etc/passwd'/></svg>")
            << "svg" << QStringLiteral("无法使用图片");
        QTest::newRow("not a png") << QByteArray("not a picture") << "png" << QStringLiteral("无法使用图片");
    }
    void addsAPictureFromAFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, suffix);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("印章.") + suffix);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ScriptedDialogs dialogs;
        dialogs.answerOpenFile(path);
        Shown s;
        s.child<QAction>(QStringLiteral("designAddPicture"))->trigger();
        QCOMPARE(dialogs.finish(), QString());
        if (!refusal.isEmpty()) {
            QVERIFY(dialogs.lastText().startsWith(refusal));
            QCOMPARE(s.doc().reportTemplate().items.size(), 5);
            return;
        }
        const ReportItem& added = s.doc().reportTemplate().items.last();
        QCOMPARE(added.name, QStringLiteral("印章"));
        QCOMPARE(added.pictureFormat, QStringLiteral("svg"));
        QCOMPARE(added.pictureData, content);
        QCOMPARE(added.rectMm.size(), QSizeF(40, 20));
    }

    void panelEditsTheSelection() {
        Shown s;
        auto* x = s.child<QDoubleSpinBox>(QStringLiteral("designX"));
        auto* size = s.child<QDoubleSpinBox>(QStringLiteral("designFontSize"));
        auto* bold = s.child<QCheckBox>(QStringLiteral("designBold"));
        QCOMPARE(x->suffix(), QStringLiteral(" 毫米"));
        QCOMPARE(x->singleStep(), 0.1);

        s.doc().setSelection({QStringLiteral("发票号")});
        QCOMPARE(x->value(), 170.0);
        x->setValue(172.4);
        QCOMPARE(rectOf(s.doc(), QStringLiteral("发票号")).x(), 172.4);

        // Two selected: a value they do not share shows blank, and setting it sets both in one step.
        s.doc().setSelection({QStringLiteral("发票号"), QStringLiteral("购方名称")});
        QCOMPARE(x->text().trimmed(), QString());
        QCOMPARE(size->value(), 9.0);
        size->setValue(12);
        bold->click();
        x->setValue(50);
        for (const QString& name : {QStringLiteral("发票号"), QStringLiteral("购方名称")}) {
            const ReportItem& i = s.doc().reportTemplate().items.at(s.doc().reportTemplate().indexOf(name));
            QCOMPARE(i.font.pointSize, 12.0);
            QVERIFY(i.font.bold);
            QCOMPARE(i.rectMm.x(), 50.0);
        }
        QCOMPARE(s.doc().undoStack()->count(), 4);
        s.doc().undoStack()->undo();
        QCOMPARE(rectOf(s.doc(), QStringLiteral("发票号")).x(), 172.4);
        QCOMPARE(rectOf(s.doc(), QStringLiteral("购方名称")).x(), 30.0);

        // Text and font belong to texts; a line selected with them disables them.
        s.doc().setSelection({QStringLiteral("发票号"), QStringLiteral("分隔线")});
        QVERIFY(!size->isEnabled());
        QVERIFY(x->isEnabled());
        s.doc().setSelection({QStringLiteral("标题")});
        auto* text = s.child<QLineEdit>(QStringLiteral("designText"));
        QVERIFY(text->isEnabled());
        text->selectAll();
        text->insert(QStringLiteral("销售清单")); // as typed: keyClicks takes Latin-1 only
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(s.doc().reportTemplate().items.at(3).text, QStringLiteral("销售清单"));
    }

    void detailColumnsAreEdited() {
        ScriptedDialogs dialogs;
        ReportTemplate tpl = form();
        DetailBand band;
        band.topMm = 50;
        band.bottomMm = 90;
        band.rowHeightMm = 5;
        band.columns = {{QStringLiteral("商品名称"), 20, 60, {}, Qt::AlignLeft | Qt::AlignVCenter},
                        {QStringLiteral("金额"), 200, 30, {}, Qt::AlignRight | Qt::AlignVCenter}};
        tpl.detail = band;
        Report report(tpl);
        ReportDesigner designer;
        designer.attach(&report);
        auto* columns = designer.findChild<QTableWidget*>(QStringLiteral("designColumns"));
        QCOMPARE(columns->rowCount(), 2);
        QCOMPARE(columns->item(1, 0)->text(), QStringLiteral("金额"));

        columns->item(0, 2)->setText(QStringLiteral("75.25"));
        QCOMPARE(designer.document().reportTemplate().detail->columns.at(0).widthMm, 75.3);
        columns->item(1, 0)->setText(QStringLiteral("价税合计"));
        QCOMPARE(designer.document().reportTemplate().detail->columns.at(1).field,
                 QStringLiteral("价税合计"));
        QCOMPARE(designer.document().undoStack()->count(), 2);

        // What would not print is refused with a message and the cell shows the band as it is.
        const QStringList refused[] = {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("45")},
                                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("宽")},
                                       {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral(" ")}};
        for (const QStringList& cell : refused) {
            columns->item(cell.at(0).toInt(), cell.at(1).toInt())->setText(cell.at(2));
            QVERIFY(!dialogs.lastText().isEmpty());
            dialogs.clearShown();
        }
        auto* bottom = designer.findChild<QDoubleSpinBox*>(QStringLiteral("designDetailBottom"));
        bottom->setValue(40); // above the top at 50
        QVERIFY(dialogs.lastText().startsWith(QStringLiteral("明细栏的下边界应低于上边界")));
        QCOMPARE(bottom->value(), 90.0);
        QCOMPARE(designer.document().undoStack()->count(), 2);
        QCOMPARE(columns->item(1, 2)->text(), QStringLiteral("30"));
        QCOMPARE(columns->item(1, 0)->text(), QStringLiteral("价税合计"));

        designer.document().undoStack()->undo();
        designer.document().undoStack()->undo();
        QCOMPARE(*designer.document().reportTemplate().detail, band);
        QCOMPARE(columns->item(0, 2)->text(), QStringLiteral("60"));
        QCOMPARE(dialogs.finish(), QString());
    }

    // The face the default templates name for the number, missing here as on most computers, is
    // shown whole in the 字体 field at the template editor's size, beside its warning.
    void missingFaceIsMarked() {
        ReportTemplate tpl = form();
        tpl.items[1].font.family = QStringLiteral("Quenmar-ShuiPiaoHao");
        Report report(tpl);
        ReportDesigner designer;
        designer.attach(&report);
        designer.resize(1180, 720);
        designer.show();
        designer.document().setSelection({QStringLiteral("发票号")});
        auto* warning = designer.findChild<QLabel*>(QStringLiteral("designFontWarning"));
        QVERIFY(!warning->isHidden());
        QVERIFY(warning->text().contains(QStringLiteral("未安装")));
        auto* face = designer.findChild<QComboBox*>(QStringLiteral("designFont"));
        QStyleOptionComboBox option;
        option.initFrom(face);
        const QRect field =
            face->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, face);
        QVERIFY2(face->fontMetrics().horizontalAdvance(face->currentText()) + face->iconSize().width() + 4 <=
                     field.width(),
                 qPrintable(face->currentText()));
        designer.document().setSelection({QStringLiteral("购方名称")});
        QVERIFY(warning->isHidden());
    }

    void renamingAFilledItemWarns() {
        ScriptedDialogs dialogs;
        Shown s;
        auto* name = s.child<QLineEdit>(QStringLiteral("designName"));
        auto rename = [&](const QString& to) {
            name->setFocus();
            name->selectAll();
            name->insert(to);
            QTest::keyClick(name, Qt::Key_Return);
        };
        s.doc().setSelection({QStringLiteral("发票号")});
        dialogs.answerQuestion(false);
        rename(QStringLiteral("号码"));
        QCOMPARE(dialogs.lastText(),
                 QStringLiteral("打印时按名称“发票号”填写此项目，改名后将不再填写它。确定要改名吗？"));
        QCOMPARE(dialogs.shown().last().defaultAnswer, Dialogs::Default::No);
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("发票号")});
        QCOMPARE(name->text(), QStringLiteral("发票号"));

        dialogs.answerQuestion(true);
        rename(QStringLiteral("号码"));
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("号码")});
        QCOMPARE(s.doc().reportTemplate().items.at(1).name, QStringLiteral("号码"));

        // A taken name is refused; an item added here is filled by no job, so it renames quietly.
        dialogs.clearShown();
        rename(QStringLiteral("标题"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("已有名为“标题”的项目，项目名称不能重复。"));
        QCOMPARE(s.doc().selection(), QStringList{QStringLiteral("号码")});
        s.child<QAction>(QStringLiteral("designAddRectangle"))->trigger();
        dialogs.clearShown();
        rename(QStringLiteral("外框"));
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(s.doc().reportTemplate().items.last().name, QStringLiteral("外框"));
        QCOMPARE(dialogs.finish(), QString());
    }

    void commitAndSaveKeepTheDesign() {
        Shown s;
        QSignalSpy modified(&s.designer, &ReportDesigner::modifiedChanged);
        s.doc().setSelection({QStringLiteral("购方名称")});
        s.doc().moveSelection(QPointF(0.1, 0.1));
        s.child<QAction>(QStringLiteral("designAddLine"))->trigger();
        QVERIFY(s.designer.isModified());
        QCOMPARE(s.report.reportTemplate(), form()); // untouched until commit
        s.designer.commit();
        QCOMPARE(s.report.reportTemplate(), s.doc().reportTemplate());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("84.grf"));
        QVERIFY(s.report.save(path).ok());
        Report loaded;
        QVERIFY(loaded.load(path).ok());
        QCOMPARE(loaded.reportTemplate(), s.doc().reportTemplate());
        QVERIFY(s.designer.isModified()); // commit is not a save
        s.designer.markSaved();
        QVERIFY(!s.designer.isModified());

        // Undoing back to the saved design clears the flag; past it sets it again.
        s.doc().undoStack()->undo();
        QVERIFY(s.designer.isModified());
        s.doc().undoStack()->redo();
        QVERIFY(!s.designer.isModified());
        QCOMPARE(modified.size(), 4);
        QCOMPARE(modified.last().first().toBool(), false);
        // Nudges after the save are a step of their own, so undoing them gets back to the saved design.
        s.doc().setSelection({QStringLiteral("购方名称")});
        s.doc().moveSelection(QPointF(0.1, 0));
        s.doc().setSelection({QStringLiteral("购方名称")}); // the same selection again: no new generation
        s.doc().moveSelection(QPointF(0.1, 0));
        QVERIFY(s.designer.isModified());
        s.doc().undoStack()->undo();
        QVERIFY(!s.designer.isModified());
        s.doc().undoStack()->redo();

        s.designer.attach(&s.report);
        QVERIFY(!s.designer.isModified());
        QCOMPARE(s.doc().undoStack()->count(), 0);
    }

    void closingAModifiedDesignerIsNoEdit() {
        // The window that hosts the designer is being torn down too: it must hear nothing.
        Report report(form());
        auto* designer = new ReportDesigner;
        designer->attach(&report);
        designer->document().setSelection({QStringLiteral("标题")});
        designer->document().moveSelection(QPointF(1, 0));
        QSignalSpy modified(designer, &ReportDesigner::modifiedChanged);
        delete designer;
        QCOMPARE(modified.size(), 0);
        QCOMPARE(report.reportTemplate(), form());
    }

    void openAction() {
        ScriptedDialogs dialogs;
        Shown s;
        QSignalSpy requested(&s.designer, &ReportDesigner::openRequested);
        QAction* open = s.child<QAction>(QStringLiteral("designOpen"));
        QCOMPARE(open->text(), QStringLiteral("打开"));

        // A receiver that turns the default off: the request is raised and nothing is opened.
        QMetaObject::Connection c = connect(&s.designer, &ReportDesigner::openRequested, this,
                                            [&] { s.designer.setDefaultAction(false); });
        open->trigger();
        QCOMPARE(requested.size(), 1);
        QVERIFY(dialogs.shown().isEmpty());
        disconnect(c);

        // By default the chosen template is loaded into the report.
        QTemporaryDir dir;
        ReportTemplate other = form();
        other.items.removeLast();
        QVERIFY(Report(other).save(dir.filePath(QStringLiteral("other.grf"))).ok());
        s.designer.setDefaultAction(true);
        dialogs.answerOpenFile(dir.filePath(QStringLiteral("other.grf")));
        open->trigger();
        QCOMPARE(s.report.reportTemplate(), other);
        QCOMPARE(s.doc().reportTemplate(), other);
        QCOMPARE(dialogs.finish(), QString());
    }
};

QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
