/*
 * Drives the printing of chosen stored invoices. It shows the print notice, opens a BatchPrint,
 * and picks the first installed printer with its stored calibration or, when no printer is found,
 * a PDF file. The batch's sequence then goes to the printer or to writePdf under a modal progress
 * window. Each finished page updates the window and may stop the job, and the outcome is reported
 * in a single message.
 */
#include "printing/batchprintaction.h"

#include "printing/batchprint.h"
#include "printing/printercalibration.h"
#include "printing/printjobs.h"
#include "printing/printtexts.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QProgressDialog>

namespace printing {

void printStoredInvoices(QWidget* parent, const Database& db, const QString& dataFolder,
                         const PrinterAccess& printers, const QStringList& numbers) {
    // An empty list returns before any message is shown.
    if (numbers.isEmpty())
        return;
    Dialogs::current().message(parent, Dialogs::Icon::Information, kPrintNoticeTitle, kPrintNotice);
    Result<BatchPrint> batch = BatchPrint::open(db, dataFolder, BatchContent::Invoices);
    if (!batch) {
        showInfo(parent, batch.error());
        return;
    }
    // An unset printer query is treated as no printer, which leads to the PDF route.
    const QStringList installed = printers.installedPrinters ? printers.installedPrinters() : QStringList();
    QString pdf;
    report::PageTransform calibration;
    if (installed.isEmpty()) {
        if (!askYesNo(parent, QStringLiteral("没有找到可用的打印机，是否将发票保存为PDF文件？"),
                      Dialogs::Default::Yes))
            return;
        pdf = Dialogs::current().saveFile(parent, QStringLiteral("导出PDF"), QDir::homePath(),
                                          QStringLiteral("PDF 文件 (*.pdf)"));
        if (pdf.isEmpty())
            return;
        // ".pdf" is appended unless the name already ends with it in any case: "out" becomes
        // "out.pdf", and "A.PDF" is kept.
        if (!pdf.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            pdf += QLatin1String(".pdf");
    } else {
        // The calibration is read for the printer the job will use.
        Result<report::PageTransform> stored = printerTransform(db, installed.first());
        if (!stored) {
            showInfo(parent, stored.error());
            return;
        }
        calibration = *stored;
    }

    QProgressDialog progress(QStringLiteral("正在打印所选发票…"), QStringLiteral("取消"), 0,
                             int(numbers.size()), parent);
    progress.setWindowTitle(QStringLiteral("打印所选发票"));
    progress.setWindowModality(Qt::WindowModal);
    // A window for a job shorter than half a second never appears.
    progress.setMinimumDuration(500);
    // When the last page reaches the maximum, the window is not reset, so wasCanceled still gives
    // the answer afterwards.
    progress.setAutoReset(false);
    bool cancelled = false;
    const report::ReportSequence sequence = batch.value().sequence(
        numbers, [&progress, &cancelled](const QString&, const report::Report&, qint64 done, qint64) {
            progress.setValue(int(done)); // a modal progress window takes the clicks on 取消 here
            cancelled = progress.wasCanceled();
            return !cancelled;
        });
    // An empty pdf name means a printer was found, so the job goes to the printer.
    const Status printed = pdf.isEmpty() ? printers.printAll(sequence, installed.first(), calibration)
                                         : report::writePdf(sequence, pdf, pdfOutputRules(dataFolder));
    progress.close();
    // Cancellation is checked first, so a stopped job reports only that, whatever status came
    // back.
    if (cancelled)
        showInfo(parent, QStringLiteral("已取消打印。"));
    else if (!printed)
        showInfo(parent, printed.error());
    else
        showInfo(parent, QStringLiteral("已打印%1张发票。").arg(numbers.size()));
}

} // namespace printing
