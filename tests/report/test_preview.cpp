// The preview window: shows every page, and prints or writes a PDF through the choosers it was
// given, never through a modal box of its own.
#include "report/reportpreviewwindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Drives the preview window through its actions and hooks rather than through dialogs of its own.
// Each test builds a one-column list report and constructs the window with a set of PreviewHooks.
// It then checks the page count, whether the export action is enabled, the warnings label, the
// emitted signals and the files written. The choosers and error reporting are lambdas that capture
// test locals, so a test can change the answer between calls and reach the cancel and failure
// paths without user input.
Report listReport(int rows) {
    ReportTemplate tpl;
    tpl.pageSizeMm = QSizeF(210, 297);
    ReportItem head;
    head.name = QStringLiteral("表头");
    head.rectMm = QRectF(10, 10, 190, 10);
    head.text = QStringLiteral("销货清单");
    tpl.items.append(head);
    DetailBand band;
    band.topMm = 30;
    band.bottomMm = 270;
    band.rowHeightMm = 6; // 40 rows a page
    band.columns = {{QStringLiteral("名称"), 10, 100, {}, Qt::AlignLeft | Qt::AlignVCenter}};
    tpl.detail = band;
    Report report(tpl);
    QVector<DetailRow> data;
    for (int i = 0; i < rows; ++i)
        data.append({{QStringLiteral("名称"), QStringLiteral("商品%1").arg(i)}});
    report.setDetailRows(data);
    return report;
}

// Looks up an action by object name. A missing action stops the whole run with qFatal instead of
// dereferencing null, so a renamed action fails loudly.
QAction* action(QWidget& window, const QString& name) {
    QAction* a = window.findChild<QAction*>(name);
    if (!a)
        qFatal("no action %s", qPrintable(name));
    return a;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void showsEveryPage() {
        ReportPreviewWindow window(listReport(90), {});
        window.show();
        // updatePreview is called explicitly so that pageCount and the warnings label reflect a
        // finished layout right after show().
        window.previewWidget()->updatePreview();
        // The band spans 270 − 30 = 240 mm at 6 mm a row, so 40 rows fit on a page. 90 rows give
        // 40, 40 and 10, hence three pages.
        QCOMPARE(window.previewWidget()->pageCount(), 3);
        // Without a PDF chooser there is no way to export.
        QVERIFY(!action(window, QStringLiteral("导出PDF"))->isEnabled());
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("warnings"))->isHidden());
    }

    // A face that is not installed is replaced; the operator reads so beside the page.
    void tellsWhichFaceWasReplaced() {
        Report report = listReport(1);
        ReportTemplate tpl = report.reportTemplate();
        // Only the header item's face is changed, on a copy of the template that is set back on
        // the report.
        tpl.items[0].font.family = QStringLiteral("No Such Face");
        report.setTemplate(tpl);
        ReportPreviewWindow window(report, {});
        window.show();
        window.previewWidget()->updatePreview();
        auto* warnings = window.findChild<QLabel*>(QStringLiteral("warnings"));
        QVERIFY(!warnings->isHidden());
        QVERIFY2(warnings->text().contains(QStringLiteral("No Such Face")), qPrintable(warnings->text()));
    }

    // A name too long for its cell even set small and wrapped: the notice line says which was cut.
    void tellsWhichItemWasCut() {
        Report report = listReport(3);
        QVector<DetailRow> rows = report.detailRows();
        // Row index 1 is reported as the second row, so the notice counts rows from one. 200
        // characters cannot fit a cell 100 mm wide and 6 mm high, even shrunk and wrapped.
        rows[1][QStringLiteral("名称")] = QString(200, QChar(u'纸'));
        report.setDetailRows(rows);
        ReportPreviewWindow window(report, {});
        window.show();
        window.previewWidget()->updatePreview();
        auto* warnings = window.findChild<QLabel*>(QStringLiteral("warnings"));
        QVERIFY(!warnings->isHidden());
        QCOMPARE(warnings->text(), QStringLiteral("第2行“名称”的文字太长，放不下的部分未打印"));
    }

    void exportsPdfToTheChosenPath() {
        QTemporaryDir dir;
        // The chosen name has no extension, yet the signal argument and the file end in .pdf, so
        // the window appends the extension.
        QString answer = dir.filePath(QStringLiteral("清单"));
        QStringList errors;
        PreviewHooks hooks;
        hooks.choosePdfPath = [&] { return answer; };
        hooks.showError = [&](const QString& e) { errors.append(e); };
        ReportPreviewWindow window(listReport(5), hooks);
        QSignalSpy exported(&window, &ReportPreviewWindow::pdfExported);

        action(window, QStringLiteral("导出PDF"))->trigger();
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported.first().first().toString(), dir.filePath(QStringLiteral("清单.pdf")));
        // More than 1000 bytes shows that pages were written, not merely that an empty file was
        // created.
        QVERIFY(QFile(dir.filePath(QStringLiteral("清单.pdf"))).size() > 1000);

        // Cancelling writes nothing and says nothing; a failure is told through the hook.
        answer.clear();
        // An empty answer counts as a cancel: export returns false and adds nothing to errors, as
        // the final count of one shows.
        QVERIFY(!window.exportPdf());
        // A path inside a directory that does not exist makes the write fail. That failure is the
        // single message passed to showError.
        answer = dir.filePath(QStringLiteral("没有的目录/清单.pdf"));
        QVERIFY(!window.exportPdf());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QStringLiteral("无法保存")));
    }

    void printsOnThePrinterChosen() {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        bool asked = false;
        PreviewHooks hooks;
        // This chooser stands in for the print dialog. It sends the printer's output to a PDF file
        // and returns true to go ahead, so printing can be checked by file size.
        hooks.choosePrinter = [&](QPrinter& printer) {
            asked = true;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        };
        ReportPreviewWindow window(listReport(50), hooks);
        QSignalSpy printed(&window, &ReportPreviewWindow::printed);
        action(window, QStringLiteral("打印"))->trigger();
        QVERIFY(asked);
        QCOMPARE(printed.size(), 1);
        QVERIFY(QFile(out).size() > 1000);

        // A chooser that returns false is a cancel, and print() then returns false.
        hooks.choosePrinter = [](QPrinter&) { return false; };
        ReportPreviewWindow cancelled(listReport(1), hooks);
        QVERIFY(!cancelled.print());
    }
};

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
