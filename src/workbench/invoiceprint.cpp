// Printing: 打印选项, the three previews of the print menu and the form's 快速打印. The invoice as
// the form shows it goes to the print jobs.
#include "printing/printactions.h"
#include "printing/printoptionsdialog.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"
#include "workbench/tipspanel.h"

#include <QAction>

// Connects each print menu action and the form's print requests to a print job. The three invoice
// jobs go through one helper and differ only by job kind.
void MainWindow::wirePrinting() {
    connect(m_menus.printOptions, &QAction::triggered, this, [this] {
        m_form->tips().setHint(QStringLiteral("可设置某些项目是否打印"));
        PrintOptionsDialog options(m_db, m_setup.dataFolder, this);
        options.exec();
        // Once the dialog closes, the form takes the dialog's selected folder, and later jobs read
        // it back through templateFolder().
        m_form->setTemplateFolder(options.selectedFolder());
    });

    m_print = std::make_unique<printing::PrintActions>(m_db, m_setup.dataFolder, this);
    // A job runs only when the form yields data to print. An empty result ends the request with
    // nothing sent.
    auto invoiceJob = [this](printing::InvoiceJobKind kind) {
        if (const std::optional<printing::InvoicePrintData> data = m_form->printDataToPrint())
            m_print->runInvoiceJob(*data, m_form->templateFolder(), kind);
    };
    connect(m_form, &InvoiceForm::fastPrintRequested, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::FastPrint); });
    connect(m_menus.printPreview, &QAction::triggered, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::PrintOne); });
    connect(m_form, &InvoiceForm::printRequested, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::PrintOne); });
    connect(m_menus.samplePreview, &QAction::triggered, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::ListPiao); });
    connect(m_menus.listPreview, &QAction::triggered, this,
            [this] {
                // The list job does not use printDataToPrint. It prints the form's printData only
                // when refuseIfVoided returns false.
                if (!m_form->refuseIfVoided(QStringLiteral("打印")))
                    m_print->runListJob(m_form->printData(), m_form->templateFolder());
            });
}
