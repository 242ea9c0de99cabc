// Previous and next in the order of entry, and the search by invoice number.
#include "workbench/invoiceform.h"

#include "pricing/numberrules.h"
#include "store/invoicestore.h"
#include "ui/dialogs.h"

#include <QLineEdit>

void InvoiceForm::showPrevious() {
    Result<std::optional<InvoiceHeader>> previous = m_state.hasStoredInvoice()
                                                        ? InvoiceStore(m_db).previous(m_state.stored.id)
                                                        : Result<std::optional<InvoiceHeader>>(std::nullopt);
    if (!previous) {
        showDatabaseError(this, previous.error());
        return;
    }
    if (!*previous) {
        tell(QStringLiteral("此条记录已是第一条记录！"));
        return;
    }
    // Shown as found: two rows sharing a number must not send the operator back and forth.
    if (mayLeaveInvoice())
        showInvoice(**previous);
}

void InvoiceForm::showNext() {
    Result<std::optional<InvoiceHeader>> next = m_state.hasStoredInvoice()
                                                    ? InvoiceStore(m_db).next(m_state.stored.id)
                                                    : Result<std::optional<InvoiceHeader>>(std::nullopt);
    if (!next) {
        showDatabaseError(this, next.error());
        return;
    }
    if (!*next) {
        tell(QStringLiteral("此条记录已是最后一条记录！"));
        return;
    }
    if (mayLeaveInvoice())
        showInvoice(**next);
}

void InvoiceForm::searchInvoice() {
    const QString text = m_ui.searchNumber->text();
    if (!hemlun::isNumeric(text)) {
        tell(QStringLiteral("请输入正确的发票号查询！"));
        m_ui.searchNumber->clear();
        m_ui.searchNumber->setFocus();
        return;
    }
    // A number no invoice has leaves the shown invoice on screen.
    if (mayLeaveInvoice())
        viewInvoice(text.trimmed());
}
