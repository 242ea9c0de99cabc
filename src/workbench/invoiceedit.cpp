// New invoice, cancel new, save (insert or update) and delete.
#include "workbench/invoiceform.h"

#include "base/invoicenumber.h"
#include "store/invoicestore.h"
#include "store/stockstore.h"
#include "ui/dialogs.h"
#include "ui/searchpicker.h"
#include "workbench/tipspanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void InvoiceForm::enableInvoiceButtons(bool on) {
    for (QPushButton* b :
         {m_ui.newInvoice, m_ui.deleteInvoice, m_ui.newBuyer, m_ui.newSeller, m_ui.addLine, m_ui.deleteLine,
          m_ui.voidInvoice})
        b->setEnabled(on);
}

void InvoiceForm::startNewInvoice() {
    Result<std::optional<InvoiceHeader>> last = InvoiceStore(m_db).lastEntered();
    if (!last) {
        showDatabaseError(this, last.error());
        return;
    }
    tips().setHint(QStringLiteral("新增发票步骤：\n\n1.录入发票基本信息！(请勿录入商品信息)\n\n2."
                                  "点击保存发票！\n\n3.点击添加商品信息！"));
    m_document.startNew(*last, QDate::currentDate());
    proposeStockSheet();
    // No party chosen yet: a name left showing would be saved without its key.
    showChosenParties(std::nullopt, std::nullopt);
    enableInvoiceButtons(false);
    m_ui.cancelNew->show();
    // The proposed number, selected: typed over or kept with Tab.
    m_ui.number->setFocus();
    m_ui.number->selectAll();
}

void InvoiceForm::cancelNewInvoice() {
    m_document.endNew();
    enableInvoiceButtons(true);
    m_ui.cancelNew->hide();
    // The latest invoice is shown as stored: nothing on screen is unsaved.
    viewLatest();
}

void InvoiceForm::focusOn(InvoiceDocument::Focus focus) {
    using Focus = InvoiceDocument::Focus;
    switch (focus) {
    case Focus::None:
        break;
    case Focus::Number:
        m_ui.number->setFocus();
        break;
    case Focus::AreaCode:
        m_ui.areaCode->setFocus();
        break;
    case Focus::Buyer:
        m_ui.buyerName->setFocus();
        break;
    case Focus::Seller:
        m_ui.sellerName->setFocus();
        break;
    case Focus::Date:
        m_ui.date->setFocus();
        break;
    }
}

// Where the office keeps a ledger of its stock, a new invoice goes on the next sheet of the oldest
// roll with sheets left, and a roll running out is said.
void InvoiceForm::proposeStockSheet() {
    const Result<std::optional<NextSheet>> sheet = StockStore(m_db).nextSheet();
    if (!sheet) {
        showDatabaseError(this, sheet.error());
        return;
    }
    if (!*sheet)
        return;
    const NextSheet& next = **sheet;
    m_document.proposeSheet(next.number, next.roll.code);
    if (next.left < kFewSheetsLeft)
        emit statusMessage(QStringLiteral("发票代码%1的发票段%2-%3只剩%4份，请及时领用。")
                               .arg(next.roll.code, next.roll.first, next.roll.last)
                               .arg(next.left));
}

// A new invoice numbered outside every roll entered would not be accounted for: the operator says
// so first. An office that enters no rolls is asked nothing.
bool InvoiceForm::numberIsOnStockOrAccepted() {
    const QString number = m_ui.number->text().trimmed();
    if (hemlun::invoiceNumberProblem(number) != hemlun::InvoiceNumberProblem::None)
        return true; // the save says what is wrong with it
    const StockStore stock(m_db);
    const Result<bool> any = stock.anyRoll();
    const Result<bool> inRoll = any && *any ? stock.inRoll(m_ui.areaCode->text(), number) : Result<bool>(true);
    if (!any || !inRoll) {
        showDatabaseError(this, !any ? any.error() : inRoll.error());
        return false;
    }
    return *inRoll || askYesNo(this, QStringLiteral("发票号%1不在已领用的发票段内，是否仍要保存？").arg(number),
                               Dialogs::Default::No);
}

void InvoiceForm::saveInvoice() {
    using Kind = InvoiceDocument::SaveOutcome::Kind;
    const bool inserting = m_document.isAddingNew();
    if (inserting ? !numberIsOnStockOrAccepted() : refuseIfVoided(QStringLiteral("修改")))
        return;
    const InvoiceDocument::SaveOutcome outcome = m_document.save();
    if (inserting) // the number is saved trimmed, and shows so
        m_ui.number->setText(m_document.invoice().header.number);
    switch (outcome.kind) {
    case Kind::DatabaseError:
        showDatabaseError(this, outcome.message);
        return;
    case Kind::Refused:
        tell(outcome.message);
        focusOn(outcome.focus);
        return;
    case Kind::ChangedElsewhere:
        resolveChangedElsewhere(outcome.message);
        return;
    case Kind::Inserted:
    case Kind::Updated:
        tell(outcome.message);
        viewInvoice(m_document.stored().number);
        // The new invoice is stored: there is nothing left to cancel.
        if (outcome.kind == Kind::Inserted) {
            enableInvoiceButtons(true);
            m_ui.cancelNew->hide();
        }
        return;
    }
}

// Another workstation saved the invoice since it was shown: nothing is written over theirs. The
// operator sees theirs, or keeps what was typed as a new invoice; 取消 leaves the form as it is.
void InvoiceForm::resolveChangedElsewhere(const QString& message) {
    const QString reload = QStringLiteral("重新载入");
    const QString keepAsNew = QStringLiteral("另存为新发票");
    const int choice = Dialogs::current().choose(this, Dialogs::Icon::Warning, kAppTitle, message,
                                                 {reload, keepAsNew, QStringLiteral("取消")});
    if (choice == 0) {
        if (!viewInvoice(m_document.stored().number))
            viewLatest();
        return;
    }
    if (choice != 1)
        return;
    Result<std::optional<InvoiceHeader>> last = InvoiceStore(m_db).lastEntered();
    if (!last) {
        showDatabaseError(this, last.error());
        return;
    }
    m_document.keepAsNew(*last);
    enableInvoiceButtons(false);
    m_ui.cancelNew->show();
    saveInvoice();
}

void InvoiceForm::deleteInvoice() {
    if (!m_document.hasStoredInvoice()) {
        tell(QStringLiteral("没有可删除的开票信息！"));
        return;
    }
    if (refuseIfVoided(QStringLiteral("删除")) || !askDestructive(QStringLiteral("确定要删除此项开票信息吗？")))
        return;
    // The invoice on screen is deleted, whatever has been typed into its number field since; when
    // another workstation changed it since it was shown, only once the operator has agreed again.
    const InvoiceHeader shown = m_document.stored();
    // The rows as they stand at the version deleted, for 撤销删除; read again when the operator
    // agrees to delete a version changed elsewhere.
    InvoiceStore store(m_db);
    Result<std::optional<InvoiceRows>> rows = store.rows(shown.number);
    const Status s = store.removeShown(shown.number, shown.rowVersion, [&](const QString& why) {
        const bool again = askDestructive(why + QStringLiteral("，确定仍要删除此项开票信息吗？"));
        if (again)
            rows = store.rows(shown.number);
        return again;
    });
    if (s.is(ErrorKind::Refused))
        return;
    if (s.is(ErrorKind::NotFound)) {
        viewLatest();
        tell(s.error());
        return;
    }
    if (!s) {
        showDatabaseError(this, s.error() + QStringLiteral("\n发票未删除。"));
        return;
    }
    keepForUndo(rows ? *rows : std::nullopt, std::nullopt);
    viewLatest();
    tell(QStringLiteral("此开票信息删除成功！"));
}
