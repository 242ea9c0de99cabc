// Previous and next in the order of entry, and the search by invoice number.
#include "workbench/invoiceform.h"

#include "pricing/numberrules.h"
#include "store/invoicestore.h"
#include "ui/dialogs.h"

#include <QLineEdit>

namespace {

using Found = Result<std::optional<StoredInvoice>>;

} // namespace

void InvoiceForm::showPrevious() {
    const qint64 id = m_document.stored().id;
    Found previous = m_document.hasStoredInvoice()
                         ? invoiceread::read(m_db, invoicerows::previous(id))
                         : Found(std::nullopt);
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
    const qint64 id = m_document.stored().id;
    Found next = m_document.hasStoredInvoice()
                     ? invoiceread::read(m_db, invoicerows::next(id))
                     : Found(std::nullopt);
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
    // A number no invoice has leaves the shown invoice on screen, and says so.
    const QString number = text.trimmed();
    Result<std::optional<StoredInvoice>> found = invoiceread::byNumber(m_db, number);
    if (found && !*found) {
        tell(QStringLiteral("未找到发票号为“%1”的发票！").arg(number));
        m_ui.searchNumber->selectAll();
        m_ui.searchNumber->setFocus();
        return;
    }
    if (mayLeaveInvoice())
        showRead(std::move(found));
}
