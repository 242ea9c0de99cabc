#include "printing/printactions.h"

#include "printing/printjobs.h"
#include "report/reportoutput.h"
#include "report/reportpreviewwindow.h"
#include "printing/storedinvoice.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace printing {
namespace {

const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");

QString choosePdfPath(QWidget* parent) {
    QString path =
        Dialogs::current().saveFile(parent, QStringLiteral("导出PDF"), QDir::homePath(), kPdfFilter);
    // A name typed without the extension still gives a file that opens as a PDF.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    return path;
}

void showPreview(report::Report& report, QWidget* parent) {
    report::PreviewHooks hooks;
    hooks.choosePdfPath = [parent] { return choosePdfPath(parent); };
    hooks.showError = [parent](const QString& message) { showInfo(parent, message); };
    report::ReportPreviewWindow window(report, hooks, parent);
    window.exec();
}

} // namespace

PrintActions::PrintActions(const Database& db, QString dataFolder, QWidget* parent)
    : m_db(db), m_dataFolder(std::move(dataFolder)), m_parent(parent), m_present(showPreview) {}

QString PrintActions::folderPath(const QString& templateFolder) const {
    return QDir(m_dataFolder).filePath(templateFolder);
}

void PrintActions::runInvoiceJob(const InvoicePrintData& data, const QString& templateFolder,
                                 InvoiceJobKind kind) {
    Dialogs::current().message(m_parent, Dialogs::Icon::Information, kPrintNoticeTitle, kPrintNotice);
    Result<PrintFlags> flags = storedFlags(m_db);
    if (!flags) {
        showDatabaseError(m_parent, flags.error());
        return;
    }
    if (needsTooManyLinesQuestion(data) && !askYesNo(m_parent, tooManyLinesQuestion(int(data.lines.size()))))
        return;
    PrintJobResult job = InvoicePrintJob::build(data, *flags, folderPath(templateFolder), kind);
    if (!job.ok()) {
        showInfo(m_parent, job.error);
        return;
    }
    if (opensPreview(kind))
        m_present(job.report, m_parent);
    else
        printToDefaultPrinter(job.report);
}

void PrintActions::runListJob(const InvoicePrintData& data, const QString& templateFolder) {
    Dialogs::current().message(m_parent, Dialogs::Icon::Information, kPrintNoticeTitle, kPrintNotice);
    Result<QVector<report::DetailRow>> rows = storedLineRows(m_db, data.invoiceNumber);
    if (!rows) {
        showDatabaseError(m_parent, rows.error());
        return;
    }
    PrintJobResult job = ListPrintJob::build(data, *rows, folderPath(templateFolder));
    if (!job.ok()) {
        showInfo(m_parent, job.error);
        return;
    }
    m_present(job.report, m_parent);
}

void PrintActions::printToDefaultPrinter(report::Report& report) {
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    QString error;
    if (printerInfo.isNull()) {
        if (!askYesNo(m_parent, QStringLiteral("没有找到可用的打印机，是否将发票保存为PDF文件？")))
            return;
        const QString path = choosePdfPath(m_parent);
        if (path.isEmpty())
            return;
        if (!report::writePdf(report, path, &error))
            showInfo(m_parent, error);
        return;
    }
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    if (!report::printReport(report, printer, &error))
        showInfo(m_parent, error);
}

} // namespace printing
