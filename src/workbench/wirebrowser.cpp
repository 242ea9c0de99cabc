// The issued invoice browser (已开发票信息). When the operator opens an invoice from it, the form
// shows that invoice: `m_form->mayLeaveInvoice()` first, then `m_form->viewInvoice(number)`, which
// also clears the unsaved-changes flag. After a delete there the form reloads.
//
// Not yet built: the entry stays disabled.
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireBrowser() {
    m_menus.issuedInvoices->setEnabled(false);
}
