/*
 * Shows one report in a print-preview dialog and sends it to a printer or to a PDF file. The
 * preview widget does no drawing of its own: whenever it needs pages it asks paintPreview to paint
 * them on the dialog's own printer, and each such paint refreshes the warnings line under the
 * pages. Printing and export do not use that printer; they set up their own output, consult the
 * owner's hooks, and report through the dialog's signals. A failure goes both to showError, when
 * it is given, and to outputFailed.
 */
#include "report/reportpreviewwindow.h"

#include "report/reportoutput.h"
#include "report/reportrenderer.h"

#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

ReportPreviewWindow::ReportPreviewWindow(Report report, PreviewHooks hooks, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_hooks(std::move(hooks)),
      m_printer(QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("打印预览"));
    setObjectName(QStringLiteral("打印预览"));
    // Set before the preview widget is built on this printer, so that the pages it asks for have
    // the report's own size and no margins.
    setUpPrinter(m_printer, m_report);

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewWindow::paintPreview);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::updatePageLabel);

    auto* bar = new QToolBar(this);
    // Each action's object name is its caption, so findChild can locate a button by the text shown
    // on it. The action is returned so that a caller can disable it.
    auto addAction = [&](const QString& text, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction(QStringLiteral("打印"), [this] { print(); });
    // Disabled when no PDF path chooser was given, which is the same test exportPdf makes before
    // it does anything.
    addAction(QStringLiteral("导出PDF"), [this] { exportPdf(); })->setEnabled(bool(m_hooks.choosePdfPath));
    bar->addSeparator();
    addAction(QStringLiteral("整页"), [this] { m_preview->fitInView(); });
    addAction(QStringLiteral("适合宽度"), [this] { m_preview->fitToWidth(); });
    addAction(QStringLiteral("放大"), [this] { m_preview->zoomIn(); });
    addAction(QStringLiteral("缩小"), [this] { m_preview->zoomOut(); });
    bar->addSeparator();
    addAction(QStringLiteral("上一页"), [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    addAction(QStringLiteral("下一页"), [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    addAction(QStringLiteral("关闭"), [this] { reject(); });

    m_warnings = new QLabel(this);
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warnings->setWordWrap(true);
    m_warnings->setContentsMargins(6, 3, 6, 3);
    m_warnings->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_warnings);
    resize(1000, 720);
}

// A fresh renderer paints every page on the preview's printer. newPage is called only between
// pages, so a report of n pages gives exactly n sheets.
void ReportPreviewWindow::paintPreview(QPrinter* printer) {
    QPainter painter(printer);
    ReportRenderer renderer(m_report);
    for (int page = 0; page < renderer.pageCount(); ++page) {
        if (page > 0)
            printer->newPage();
        renderer.paintPage(painter, page);
    }
    // Warnings are read only after painting, because painting is what adds them to the report (a
    // replaced font, cut text, a QR code too small).
    showWarnings();
}

void ReportPreviewWindow::showWarnings() {
    // Said beside the page rather than in a box, so that a face missing on every print does not
    // stop the operator each time; the page itself is printed as shown.
    const QStringList warnings = m_report.warnings();
    m_warnings->setText(warnings.join(QLatin1Char('\n')));
    m_warnings->setVisible(!warnings.isEmpty());
}

// The widget's current page and page count are shown as they are; the label is refreshed on each
// previewChanged.
void ReportPreviewWindow::updatePageLabel() {
    m_pageLabel->setText(
        QStringLiteral(" 第 %1 / %2 页 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void ReportPreviewWindow::fail(const QString& message) {
    if (m_hooks.showError)
        m_hooks.showError(message);
    emit outputFailed(message);
}

// Uses a new high-resolution printer set up again to the report's size, so the operator's choices
// in the dialog leave the preview's printer unchanged. A cancel returns false without calling
// fail; only calibration and printing faults are reported.
bool ReportPreviewWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, m_report);
    const bool chosen = m_hooks.choosePrinter ? m_hooks.choosePrinter(printer)
                                              : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!chosen)
        return false;
    PageTransform transform;
    // When calibration cannot be obtained, nothing is sent to the printer. Without the hook the
    // default PageTransform is used.
    if (m_hooks.calibrationFor) {
        Result<PageTransform> calibration = m_hooks.calibrationFor(printer);
        if (!calibration) {
            fail(calibration.error());
            return false;
        }
        transform = *calibration;
    }
    if (Status s = printReport(m_report, printer, transform); !s) {
        fail(s.error());
        return false;
    }
    // Only a native printer is reported: if the dialog sent the output to a PDF file, the output
    // format is not NativeFormat and printedOn is not called.
    if (m_hooks.printedOn && printer.outputFormat() == QPrinter::NativeFormat)
        m_hooks.printedOn(printer.printerName());
    emit printed();
    return true;
}

bool ReportPreviewWindow::exportPdf() {
    if (!m_hooks.choosePdfPath)
        return false;
    QString path = m_hooks.choosePdfPath();
    if (path.isEmpty())
        return false;
    // The suffix test ignores case, so "Invoice.PDF" is kept as it is, while "invoice" becomes
    // "invoice.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    // The export writes the report as designed. No calibration transform is passed here.
    if (Status s = writePdf(m_report, path, m_hooks.pdfRules); !s) {
        fail(s.error());
        return false;
    }
    emit pdfExported(path);
    return true;
}

} // namespace report
