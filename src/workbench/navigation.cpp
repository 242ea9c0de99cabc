// Previous and next in the order of entry, and the search by invoice number.
#include "workbench/mainwindow.h"

#include "pricing/numberrules.h"
#include "store/invoicestore.h"
#include "ui/dialogs.h"

#include <QLineEdit>

void MainWindow::showPrevious() {
    bool shown = false;
    const qint64 id = m_ui.id->text().toLongLong(&shown);
    Result<std::optional<InvoiceHeader>> previous =
        shown ? InvoiceStore(m_db).previous(id) : Result<std::optional<InvoiceHeader>>(std::nullopt);
    if (!previous) {
        showDatabaseError(this, previous.error());
        return;
    }
    if (!*previous) {
        tell(QStringLiteral("此条记录已是第一条记录！"));
        return;
    }
    // Shown as found: two rows sharing a number must not send the operator back and forth.
    showInvoice(**previous);
}

void MainWindow::showNext() {
    bool shown = false;
    const qint64 id = m_ui.id->text().toLongLong(&shown);
    Result<std::optional<InvoiceHeader>> next =
        shown ? InvoiceStore(m_db).next(id) : Result<std::optional<InvoiceHeader>>(std::nullopt);
    if (!next) {
        showDatabaseError(this, next.error());
        return;
    }
    if (!*next) {
        tell(QStringLiteral("此条记录已是最后一条记录！"));
        return;
    }
    showInvoice(**next);
}

void MainWindow::searchInvoice() {
    const QString text = m_ui.searchNumber->text();
    if (!hemlun::isNumeric(text)) {
        tell(QStringLiteral("请输入正确的发票号查询！"));
        m_ui.searchNumber->clear();
        m_ui.searchNumber->setFocus();
        return;
    }
    // A number no invoice has leaves the shown invoice on screen.
    viewInvoice(text.trimmed());
}
