// The print menu and 快速打印: the invoice as shown goes to the print jobs.
#include "printing/printactions.h"
#include "workbench/mainwindow.h"

#include <QAction>
#include <QPushButton>

void MainWindow::connectPrinting() {
    m_print = std::make_unique<printing::PrintActions>(m_db, m_setup.dataFolder, this);
    auto invoiceJob = [this](printing::InvoiceJobKind kind) {
        m_print->runInvoiceJob(printData(), m_templateFolder, kind);
    };
    connect(m_ui.fastPrint, &QPushButton::clicked, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::FastPrint); });
    connect(m_ui.printPreview, &QAction::triggered, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::PrintOne); });
    connect(m_ui.samplePreview, &QAction::triggered, this,
            [invoiceJob] { invoiceJob(printing::InvoiceJobKind::ListPiao); });
    connect(m_ui.listPreview, &QAction::triggered, this,
            [this] { m_print->runListJob(printData(), m_templateFolder); });
}
