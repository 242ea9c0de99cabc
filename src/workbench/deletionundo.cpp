// 撤销删除: the last invoice or line deleted from the main window goes back under its keys, until the
// program closes.
#include "workbench/invoiceform.h"

#include "ui/dialogs.h"

#include <QPushButton>

void InvoiceForm::keepForUndo(std::optional<InvoiceRows> invoice, std::optional<InvoiceLine> line) {
    m_deletedInvoice = std::move(invoice);
    m_deletedLine = std::move(line);
    const bool any = m_deletedInvoice || m_deletedLine;
    m_ui.undoDelete->setVisible(any);
    if (m_deletedInvoice)
        m_ui.undoDelete->setToolTip(
            QStringLiteral("恢复刚删除的发票%1（Alt+U）").arg(m_deletedInvoice->header.number.trimmed()));
    else if (m_deletedLine)
        m_ui.undoDelete->setToolTip(QStringLiteral("恢复刚删除的商品明细“%1”（Alt+U）")
                                        .arg(m_deletedLine->goodsName.trimmed()));
}

void InvoiceForm::undoDeletion() {
    InvoiceStore store(m_db);
    QString number;
    Status s;
    if (m_deletedInvoice) {
        number = m_deletedInvoice->header.number;
        s = store.restore(*m_deletedInvoice);
    } else if (m_deletedLine) {
        number = m_deletedLine->invoiceNumber;
        s = store.restoreLine(*m_deletedLine);
    } else {
        return;
    }
    if (!s) {
        // Nothing was written; what cannot go back now never will.
        if (s.is(ErrorKind::Conflict) || s.is(ErrorKind::NotFound))
            keepForUndo(std::nullopt, std::nullopt);
        showDatabaseError(this, s.error() + QStringLiteral("\n未能撤销删除。"));
        return;
    }
    keepForUndo(std::nullopt, std::nullopt);
    viewInvoice(number);
    tell(QStringLiteral("撤销删除成功！"));
}
