// The scan behind the items: read from a file into the template, placed in millimetres, shown at
// a chosen strength while designing, and never printed.
#include "designfixture.h"
#include "report/designunderlay.h"
#include "report/picturecheck.h"
#include "report/reportoutput.h"
#include "report/templatecodec.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Builds a flat dark grey (40, 40, 40) scan whose header names the given resolution; Qt stores it
// as dots per metre, so dpi is divided by 0.0254 and rounded, e.g. 200 dpi gives 7874 and 72 dpi
// gives 2835.
QImage scanImage(QSize pixels, double dpi) {
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return image;
}

// Writes the picture into the temporary folder in the named format; a failed write ends the whole
// run through qFatal, so no later check ever works on a missing file.
QString saved(const QTemporaryDir& dir, const QString& name, const QImage& image, const char* format) {
    const QString path = dir.filePath(name);
    if (!image.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Renders the template as a PDF file and returns its bytes, so two templates can be compared byte
// for byte; a failed write ends the run.
QByteArray pdfBytes(const ReportTemplate& tpl, const QString& path) {
    if (!writePdf(Report(tpl), path, {}).ok())
        qFatal("no PDF");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The time of writing is the only thing two PDFs of one page may differ by.
    return QString::fromLatin1(file.readAll())
        .remove(QRegularExpression(QStringLiteral("/CreationDate \\([^)]*\\)")))
        .toLatin1();
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that Qt runs through the
// slot of the same name without that suffix.
class TestDesignUnderlay : public QObject {
    Q_OBJECT

private slots:
    // Each expected size is pixels divided by dpi times 25.4 mm: 1890 px at 200 dpi is 240.03 mm
    // wide, and 1102 px is 139.95 mm high, hence 139.9 within the 0.1 mm tolerance.
    void scansAreRead_data() {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSizeF>("sizeMm");
        QTest::addColumn<QString>("kept"); // format kept in the template
        // A scanner names its resolution: the scan is as large as the paper was.
        QTest::newRow("png at 200 dpi")
            << QSize(1890, 1102) << 200.0 << QByteArray("PNG") << QSizeF(240, 139.9) << "png";
        // 2835 px / 300 dpi × 25.4 = 240.03 mm and 1654 px gives 140.04 mm, both within 0.1 mm of
        // the page.
        QTest::newRow("jpeg at 300 dpi")
            << QSize(2835, 1654) << 300.0 << QByteArray("JPEG") << QSizeF(240, 140) << "jpeg";
        // A picture naming a screen's resolution is laid as wide as the page.
        QTest::newRow("screen resolution")
            << QSize(480, 280) << 72.0 << QByteArray("PNG") << QSizeF(240, 140) << "png";
        // Finer than a template may hold: read smaller and kept as JPEG, at the paper's size still.
        QTest::newRow("600 dpi") << QSize(5669, 3307) << 600.0 << QByteArray("PNG") << QSizeF(240, 140)
                                 << "jpeg";
    }
    // Loads a saved scan against a 240 × 140 mm page, then checks the kept format, the placement
    // at the page corner, the size, and that the stored bytes stay within kMaxUnderlayBytes and
    // still pass the raster picture check.
    void scansAreRead() {
        QFETCH(QSize, pixels);
        QFETCH(double, dpi);
        QFETCH(QByteArray, format);
        QFETCH(QSizeF, sizeMm);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        // The file name is not ASCII, so loading is also exercised through such a path; the
        // extension is the lowercased format, e.g. "jpeg".
        const QString path = saved(dir, QStringLiteral("票样.") + QString::fromLatin1(format).toLower(),
                                   scanImage(pixels, dpi), format.constData());
        const Result<Underlay> scan = underlayFromFile(path, QSizeF(240, 140));
        QVERIFY2(scan.ok(), qPrintable(scan.error()));
        QCOMPARE(scan->format, kept);
        QCOMPARE(scan->rectMm.topLeft(), QPointF(0, 0));
        // The tolerance covers sizes that whole pixels cannot hit exactly, such as the 139.95 mm
        // of the first row.
        QVERIFY2(std::abs(scan->rectMm.width() - sizeMm.width()) <= 0.1 &&
                     std::abs(scan->rectMm.height() - sizeMm.height()) <= 0.1,
                 qPrintable(QStringLiteral("%1×%2").arg(scan->rectMm.width()).arg(scan->rectMm.height())));
        QVERIFY(scan->imageData.size() <= kMaxUnderlayBytes);
        QVERIFY(checkRasterPicture(scan->imageData, kept == QLatin1String("png") ? "PNG" : "JPEG").ok());
    }

    // SVG text saved under a .png name must be refused, so the picture is judged by its content
    // rather than its extension, and a folder must be refused as unreadable; both messages name
    // only the last part of the path.
    void otherFilesAreRefused() {
        QTemporaryDir dir;
        QFile text(dir.filePath(QStringLiteral("票样.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("<svg xmlns='http://www.w3.org/2000/svg'/>");
        text.close();
        QCOMPARE(underlayFromFile(text.fileName(), QSizeF(240, 140)).error(),
                 QStringLiteral("无法使用底图“票样.png”：只能使用 PNG 或 JPEG 图片"));
        QCOMPARE(underlayFromFile(dir.path(), QSizeF(240, 140)).error(),
                 QStringLiteral("无法使用底图“%1”：文件无法读取").arg(QFileInfo(dir.path()).fileName()));
    }

    // In "scaled about a mark" A stays at 20 while B's distance from it goes from 100 to 200 mm,
    // so the scale is 2 about A: left edge 20 + (0 − 20) × 2 = −20, width 480. In "shrunk and
    // moved" 100 mm becomes 50 mm, scale 0.5, and A at 10 moves to 0.
    void twoMarksPlaceTheScan_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QList<QPointF>>("marks"); // shown A, true A, shown B, true B
        QTest::addColumn<QRectF>("placed");
        QTest::newRow("shifted") << QRectF(0, 0, 240, 140)
                                 << QList<QPointF>{{20, 20}, {22, 19}, {220, 120}, {222, 119}}
                                 << QRectF(2, -1, 240, 140);
        QTest::newRow("scaled about a mark")
            << QRectF(0, 0, 240, 140) << QList<QPointF>{{20, 20}, {20, 20}, {120, 20}, {220, 20}}
            << QRectF(-20, -20, 480, 280);
        QTest::newRow("shrunk and moved")
            << QRectF(10, 10, 100, 50) << QList<QPointF>{{10, 10}, {0, 0}, {110, 10}, {50, 0}}
            << QRectF(0, 0, 50, 25);
    }
    void twoMarksPlaceTheScan() {
        QFETCH(QRectF, rect);
        QFETCH(QList<QPointF>, marks);
        QFETCH(QRectF, placed);
        const std::optional<QRectF> got = placeByTwoPoints(rect, marks[0], marks[1], marks[2], marks[3]);
        QVERIFY(got);
        COMPARE_RECT((*got), placed);
        // With both shown marks on one point there is no distance to scale from, so no placement
        // may be returned.
        QVERIFY(!placeByTwoPoints(rect, marks[0], marks[1], marks[0], marks[3]));
    }

    // Uses a 240 × 140 px scan so the typed values give round sizes: at 50.8 dpi, 240 / 50.8 ×
    // 25.4 = 120 mm and 140 px gives 70 mm.
    void dialogPlacesByTypedValuesAndMarks() {
        Underlay scan;
        QBuffer buffer(&scan.imageData);
        buffer.open(QIODevice::WriteOnly);
        scanImage(QSize(240, 140), 72).save(&buffer, "PNG");
        scan.format = QStringLiteral("png");
        scan.rectMm = QRectF(0, 0, 240, 140);
        UnderlayDialog dialog(scan);
        auto spin = [&](const QString& name) { return dialog.findChild<QDoubleSpinBox*>(name); };
        // A typed resolution sets the size, in the scan's shape.
        spin(QStringLiteral("underlayDpi"))->setValue(50.8);
        COMPARE_RECT(dialog.underlay().rectMm, QRectF(0, 0, 120, 70));
        // Typing only the width must bring the height along in the scan's 240:140 shape.
        spin(QStringLiteral("underlayWidth"))->setValue(240);
        COMPARE_RECT(dialog.underlay().rectMm, QRectF(0, 0, 240, 140));
        // The strength spin box works in percent; 30 becomes an opacity of 0.3.
        spin(QStringLiteral("underlayOpacity"))->setValue(30);
        QCOMPARE(dialog.underlay().opacity, 0.3);
        // Two marks shown 1 mm right of where they are: the scan moves 1 mm left.
        const double marks[8] = {21, 20, 20, 20, 221, 120, 220, 120};
        for (int k = 0; k < 8; ++k)
            spin(QStringLiteral("underlayPoint%1").arg(k))->setValue(marks[k]);
        // The marks are applied by this button, after all eight values have been set.
        dialog.findChild<QPushButton*>(QStringLiteral("underlayByPoints"))->click();
        COMPARE_RECT(dialog.underlay().rectMm, QRectF(-1, 0, 240, 140));
    }

    // Loaded in the designer: shown behind the items, kept with the template, one undo step.
    void designerShowsTheScanBehindTheItems() {
        QTemporaryDir dir;
        const QString path = saved(dir, QStringLiteral("票样.png"), scanImage(QSize(480, 280), 72), "PNG");
        ScriptedDialogs dialogs;
        dialogs.answerOpenFile(path);
        Shown s;
        s.child<QAction>(QStringLiteral("designBackground"))->trigger();
        const double ppm = s.view->pixelsPerMm();
        const QPoint spot(int(200 * ppm), int(60 * ppm)); // no item there
        QCOMPARE(s.view->renderPage().pixelColor(spot), QColor(Qt::white));
        s.child<QAction>(QStringLiteral("designUnderlayLoad"))->trigger();
        QVERIFY(s.doc().reportTemplate().underlay);
        // Loading the scan must be a single undo step, which the undo further down removes whole.
        QCOMPARE(s.doc().undoStack()->count(), 1);
        // Half strength over white: grey between the scan's and the paper's.
        const QColor shown = s.view->renderPage().pixelColor(spot);
        // At half strength the grey is about 0.5 × 40 + 0.5 × 255 ≈ 147; the wide range only
        // requires it to lie clearly between the scan and white.
        QVERIFY2(shown.red() > 60 && shown.red() < 230, qPrintable(shown.name()));
        s.child<QAction>(QStringLiteral("designUnderlayShown"))->trigger();
        QCOMPARE(s.view->renderPage().pixelColor(spot), QColor(Qt::white));
        // A second trigger shows the scan again, so hiding it leaves the scan itself in place.
        s.child<QAction>(QStringLiteral("designUnderlayShown"))->trigger();

        s.designer.commit();
        const QString file = dir.filePath(QStringLiteral("84.grf"));
        QVERIFY(s.report.save(file).ok());
        Report loaded;
        QVERIFY(loaded.load(file).ok());
        // The scan must come back from the saved file equal in every compared field.
        QCOMPARE(loaded.reportTemplate().underlay, s.doc().reportTemplate().underlay);
        s.doc().undoStack()->undo();
        QVERIFY(!s.doc().reportTemplate().underlay);
        // The scripted dialogs are expected to finish with an empty string.
        QCOMPARE(dialogs.finish(), QString());
    }

    // A right click on the page marks where a mark of the scan shows; the placing window starts
    // from those marks.
    void rightClicksMarkTheScan() {
        QTemporaryDir dir;
        const QString path = saved(dir, QStringLiteral("票样.png"), scanImage(QSize(480, 280), 72), "PNG");
        ScriptedDialogs dialogs;
        dialogs.answerOpenFile(path);
        Shown s;
        s.child<QAction>(QStringLiteral("designUnderlayLoad"))->trigger();
        const QPointF marks[2] = {QPointF(20, 30), QPointF(200, 110)};
        for (int k = 0; k < 2; ++k) {
            const QPoint at = s.at(marks[k]);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, s.viewport->mapToGlobal(at));
            QApplication::sendEvent(s.viewport, &event);
            s.child<QAction>(QStringLiteral("designUnderlayMark%1").arg(k + 1))->trigger();
        }
        QList<double> shown;
        // The placing window is modal, so its fields are read from a zero delay timer that runs
        // inside the window's own event loop and then closes it; if no such window appears,
        // nothing is read and the size check below fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<UnderlayDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Only the shown positions are read: fields 0 and 1 for mark A and 4 and 5 for mark B.
            for (int k : {0, 1, 4, 5})
                shown
                    << dialog->findChild<QDoubleSpinBox*>(QStringLiteral("underlayPoint%1").arg(k))->value();
            dialog->reject();
        });
        s.child<QAction>(QStringLiteral("designUnderlayPlace"))->trigger();
        const QList<double> expected{20, 30, 200, 110};
        QCOMPARE(shown.size(), 4);
        // 0.2 mm allows for the click landing on a whole view pixel rather than the exact
        // millimetre.
        for (int k = 0; k < 4; ++k) // to the pixel the click fell on
            QVERIFY2(std::abs(shown[k] - expected[k]) <= 0.2, qPrintable(QString::number(shown[k])));
        QCOMPARE(dialogs.finish(), QString());
    }

    // The scan is for the designer only: the page prints exactly as without it.
    void scanNeverPrints() {
        QTemporaryDir dir;
        ReportTemplate plain = form();
        ReportTemplate withScan = plain;
        const Result<Underlay> scan = underlayFromFile(
            saved(dir, QStringLiteral("票样.png"), scanImage(QSize(480, 280), 72), "PNG"), plain.pageSizeMm);
        QVERIFY(scan.ok());
        withScan.underlay = *scan;
        withScan.underlay->opacity = 1;
        QCOMPARE(renderPageImage(Report(withScan), 0, 96), renderPageImage(Report(plain), 0, 96));
        QCOMPARE(pdfBytes(withScan, dir.filePath(QStringLiteral("with.pdf"))),
                 pdfBytes(plain, dir.filePath(QStringLiteral("plain.pdf"))));
    }
};

// Supplies main() with an application object; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestDesignUnderlay)
#include "test_designunderlay.moc"
