// The issued invoice browser (已开发票信息). The browser itself asks before an invoice is opened
// over unsaved changes, so that No keeps it open; when it closes, the form shows the invoice chosen
// there, or the latest one when the invoice on screen was deleted there, or again with its mark when
// it was voided there. Its 导入 opens the invoice import.
#include "browser/issuedinvoicebrowser.h"
#include "exchange/importdialog.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include "ui/rememberedsize.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>

void MainWindow::wireBrowser() {
    connect(m_menus.issuedInvoices, &QAction::triggered, this, [this] {
        BrowserSetup setup;
        setup.unsavedChanges = m_form->isChanged();
        setup.exportFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        setup.settingsFile = QDir(m_setup.dataFolder).filePath(QStringLiteral("hemlun.ini"));
        setup.dataFolder = m_setup.dataFolder;
        setup.printers = printing::PrinterAccess::system();
        setup.account = m_form->account();
        setup.importInvoices = [this](QWidget* parent) {
            ImportDialog import(exchange::ImportKind::Invoices, m_db, m_setup.dataFolder, {}, parent);
            import.exec();
            return import.imported();
        };
        IssuedInvoiceBrowser browser(m_db, setup, this);
        RememberedSize::attach(&browser, setup.settingsFile, QStringLiteral("window/browserSize"));
        browser.exec();
        if (const std::optional<QString>& number = browser.invoiceToOpen()) {
            m_form->viewInvoice(*number);
            m_form->setChanged(false);
        } else if (browser.deletedNumbers().contains(m_form->shownNumber())) {
            m_form->viewLatest();
        } else if (browser.voidedNumbers().contains(m_form->shownNumber())) {
            m_form->viewInvoice(m_form->shownNumber()); // shown again with its mark
        }
    });
}
