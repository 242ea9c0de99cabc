#pragma once

#include "base/outputfile.h"
#include "base/result.h"
#include "report/pagetransform.h"
#include "report/report.h"

#include <QDialog>
#include <QPrinter>
#include <functional>

class QAction;
class QLabel;
class QPrintPreviewWidget;

namespace report {

// What the preview window asks of its owner. Choosers are passed in, so that the program can
// route them through its dialogs and tests can answer them without a modal box.
struct PreviewHooks {
    // The path of the PDF file to write, or "" when the operator cancels. Without it the PDF
    // action is disabled.
    std::function<QString()> choosePdfPath;
    // Where the PDF may not go (the data folder's own files); see outputfile.
    outputfile::Rules pdfRules;
    // Lets the operator pick and set up a printer; false when cancelled. Without it the print
    // dialog of the platform is shown.
    std::function<bool(QPrinter& printer)> choosePrinter;
    // The calibration of the chosen printer, applied to every printed page; without it pages print
    // as designed. A failure stops the print, so no form is spent on a misplaced page.
    std::function<Result<PageTransform>(const QPrinter& printer)> calibrationFor;
    // Tells the operator that printing or writing the PDF failed.
    std::function<void(const QString& message)> showError;
    // Told each time the pages went to a printer (a PDF written through the print dialog is none),
    // with the printer's name.
    std::function<void(const QString& printer)> printedOn;
};

class ReportPreviewWindow : public QDialog { // 打印预览
    Q_OBJECT
public:
    ReportPreviewWindow(Report report, PreviewHooks hooks, QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    const Report& report() const { return m_report; }

public slots:
    // Each returns true when the output was written; false when cancelled or failed.
    bool print();
    bool exportPdf();

signals:
    void printed();
    void pdfExported(const QString& path);
    void outputFailed(const QString& message);

private:
    void paintPreview(QPrinter* printer);
    void updatePageLabel();
    void showWarnings();
    void fail(const QString& message);

    Report m_report;
    PreviewHooks m_hooks;
    QPrinter m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_warnings = nullptr; // what painting had to make do with, such as a replaced font
};

} // namespace report
