/*
 * Runs the main window's print jobs for an invoice. The form may go to a preview or straight to
 * the default printer, and the sales list always opens the preview. A form job checks the print
 * log first, then reads the stored inputs, may ask about too many lines, and builds the report; a
 * printed sheet is noted in the log with its printer. m_printing holds the number whose printing
 * is logged (empty for a sales list) and m_offeredPdf holds the file name offered for export. Both
 * are set before the report is shown, because the preview's hooks read them when they run.
 */
#include "printing/printactions.h"

#include "printing/invoicereport.h"
#include "printing/printercalibration.h"
#include "printing/printhistory.h"
#include "printing/printjobs.h"
#include "printing/storedinvoice.h"
#include "report/reportoutput.h"
#include "report/reportpreviewwindow.h"
#include "store/logrules.h"
#include "store/logstore.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace printing {
namespace {

const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");

// 发票<号>.pdf in the home folder. Only letters, digits and dashes of the number go into the name,
// so a number as stored can never point the file elsewhere.
QString offeredPdf(const QString& invoiceNumber, const QString& suffix) {
    // "No.12/3" becomes "No123", giving the file 发票No123.pdf, or 发票No123清单.pdf for the sales list.
    QString safe;
    for (const QChar c : invoiceNumber) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-'))
            safe += c;
    }
    return QDir(QDir::homePath()).filePath(QStringLiteral("发票") + safe + suffix + QStringLiteral(".pdf"));
}

QString choosePdfPath(QWidget* parent, const QString& offered) {
    // An empty path gets no extension, and callers take it as nothing to write.
    QString path = Dialogs::current().saveFile(parent, QStringLiteral("导出PDF"), offered, kPdfFilter);
    // A name typed without the extension still gives a file that opens as a PDF.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    return path;
}

} // namespace

PrintActions::PrintActions(const Database& db, QString dataFolder, QWidget* parent)
    : m_db(db), m_dataFolder(std::move(dataFolder)), m_parent(parent) {
    // A fresh preview is built for each report. The hooks capture this, so they read m_offeredPdf
    // and m_printing as they are when the operator acts, not as they were when the constructor
    // ran.
    m_present = [this, dataFolder = m_dataFolder, &db = m_db](report::Report& report, QWidget* parent) {
        report::PreviewHooks hooks;
        hooks.calibrationFor = [&db](const QPrinter& printer) -> Result<report::PageTransform> {
            // Printing to a file from the print dialog gives the page as designed, as every PDF.
            if (printer.outputFormat() != QPrinter::NativeFormat)
                return report::PageTransform{};
            return printerTransform(db, printer.printerName());
        };
        hooks.choosePdfPath = [parent, this] { return choosePdfPath(parent, m_offeredPdf); };
        hooks.pdfRules = pdfOutputRules(dataFolder);
        hooks.showError = [parent](const QString& message) { showInfo(parent, message); };
        // Logged only for an invoice form; a sales list leaves m_printing empty.
        hooks.printedOn = [this](const QString& printer) {
            if (!m_printing.isEmpty())
                notePrinted(m_printing, printer);
        };
        report::ReportPreviewWindow window(report, hooks, parent);
        window.exec();
    };
}

void PrintActions::runInvoiceJob(const InvoicePrintData& data, const QString& templateFolder,
                                 InvoiceJobKind kind) {
    // The copy marked 作废 is for the file: it spends no sheet.
    if (!data.voidedCopy && !mayPrintAgain(data.invoiceNumber))
        return;
    // Set before the report is shown, since printedOn and printToDefaultPrinter read it to log the
    // sheet.
    m_printing = data.invoiceNumber;
    m_offeredPdf = offeredPdf(data.invoiceNumber, QString());
    Dialogs::current().message(m_parent, Dialogs::Icon::Information, kPrintNoticeTitle, kPrintNotice);
    Result<ReportInputs> inputs = readReportInputs(m_db, data.invoiceNumber, ReportContent::invoice(kind));
    if (!inputs) {
        showDatabaseError(m_parent, inputs.error());
        return;
    }
    // Answering no drops the job; yes is the default.
    if (needsTooManyLinesQuestion(data) &&
        !askYesNo(m_parent, tooManyLinesQuestion(int(data.lines.size())), Dialogs::Default::Yes))
        return;
    Result<PrintJob> job = assembleInvoiceReport(data, *inputs, m_dataFolder, templateFolder);
    if (!job) {
        showInfo(m_parent, job.error());
        return;
    }
    if (opensPreview(kind))
        m_present(job.value().report, m_parent);
    else
        printToDefaultPrinter(job.value().report);
}

void PrintActions::runListJob(const InvoicePrintData& data, const QString& templateFolder) {
    // The sales list spends no invoice sheet, so there is no reprint check and nothing is logged.
    m_printing.clear();
    m_offeredPdf = offeredPdf(data.invoiceNumber, QStringLiteral("清单"));
    Dialogs::current().message(m_parent, Dialogs::Icon::Information, kPrintNoticeTitle, kPrintNotice);
    Result<ReportInputs> inputs = readReportInputs(m_db, data.invoiceNumber, ReportContent::salesList());
    if (!inputs) {
        showDatabaseError(m_parent, inputs.error());
        return;
    }
    Result<PrintJob> job = assembleInvoiceReport(data, *inputs, m_dataFolder, templateFolder);
    if (!job) {
        showInfo(m_parent, job.error());
        return;
    }
    m_present(job.value().report, m_parent);
}

void PrintActions::printToDefaultPrinter(report::Report& report) {
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    // With no default printer the operator may save a PDF instead; that path writes no log entry.
    if (printerInfo.isNull()) {
        if (!askYesNo(m_parent, QStringLiteral("没有找到可用的打印机，是否将发票保存为PDF文件？"),
                      Dialogs::Default::Yes))
            return;
        const QString path = choosePdfPath(m_parent, m_offeredPdf);
        if (path.isEmpty())
            return;
        if (Status s = report::writePdf(report, path, pdfOutputRules(m_dataFolder)); !s)
            showInfo(m_parent, s.error());
        return;
    }
    // The stored calibration for this printer; a failed read stops the job before anything reaches
    // the printer.
    Result<report::PageTransform> calibration = printerTransform(m_db, printerInfo.printerName());
    if (!calibration) {
        showInfo(m_parent, calibration.error());
        return;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    if (Status s = report::printReport(report, printer, *calibration); !s) {
        showInfo(m_parent, s.error());
        return;
    }
    // Logged only after printReport succeeds.
    if (!m_printing.isEmpty())
        notePrinted(m_printing, printerInfo.printerName());
}

bool PrintActions::mayPrintAgain(const QString& number) {
    const Result<std::optional<LogEntry>> last = LogStore(m_db).lastPrint(number);
    if (!last) {
        showDatabaseError(m_parent, last.error());
        return false;
    }
    // Never printed before, so no question is asked.
    if (!*last)
        return true;
    // A reprint needs the operator's yes; No is the default.
    return askYesNo(m_parent, reprintQuestion(**last), Dialogs::Default::No);
}

void PrintActions::notePrinted(const QString& number, const QString& printer) {
    // The sheet is printed: a failed note does not undo that, it is only said.
    if (Status s = LogStore(m_db).note(logrules::kPrinted, number, printedOnText(printer)); !s)
        showDatabaseError(m_parent, s.error() + QStringLiteral("\n发票已打印，但未能记入操作日志。"));
}

} // namespace printing
