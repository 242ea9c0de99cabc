// What the form's buttons do: each asks the operator what is to be asked, calls the invoice
// document and says what came of it.
#include "workbench/invoiceform.h"

#include "codes/cipher.h"
#include "pricing/lineeditdialog.h"
#include "pricing/lineentrydialog.h"
#include "pricing/numberrules.h"
#include "store/accountroles.h"
#include "ui/dialogs.h"
#include "ui/voidreason.h"
#include "workbench/tipspanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kSaveNewFirst = QStringLiteral("请先保存新增发票的数据，再添加商品信息！");

} // namespace

// --- New, save and delete

void InvoiceForm::startNewInvoice() {
    const Result<QString> started = m_document.startNew(QDate::currentDate());
    if (!started && !m_document.isAddingNew()) {
        showDatabaseError(this, started.error());
        return;
    }
    tips().setHint(QStringLiteral("新增发票步骤：\n\n1.录入发票基本信息！(请勿录入商品信息)\n\n2."
                                  "点击保存发票！\n\n3.点击添加商品信息！"));
    if (!started)
        showDatabaseError(this, started.error());
    else if (!started->isEmpty())
        emit statusMessage(*started);
    enableInvoiceButtons(false);
    m_ui.cancelNew->show();
    // The proposed number, selected: typed over or kept with Tab.
    m_ui.number->setFocus();
    m_ui.number->selectAll();
}

void InvoiceForm::cancelNewInvoice() {
    enableInvoiceButtons(true);
    m_ui.cancelNew->hide();
    reportDatabaseError(m_document.cancelNew());
}

void InvoiceForm::saveInvoice() {
    using Kind = InvoiceDocument::SaveOutcome::Kind;
    if (m_document.isAddingNew()) {
        // A new invoice numbered outside every roll entered would not be accounted for: the
        // operator says so first.
        const Result<bool> onStock = m_document.numberIsOnStock();
        if (!onStock) {
            showDatabaseError(this, onStock.error());
            return;
        }
        if (!*onStock &&
            !askYesNo(this,
                      QStringLiteral("发票号%1不在已领用的发票段内，是否仍要保存？")
                          .arg(m_document.invoice().header.number.trimmed()),
                      Dialogs::Default::No))
            return;
    } else if (refuseIfVoided(QStringLiteral("修改"))) {
        return;
    }
    const bool inserting = m_document.isAddingNew();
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
    const QString reloadTheirs = QStringLiteral("重新载入");
    const QString keepAsNew = QStringLiteral("另存为新发票");
    const int choice = Dialogs::current().choose(this, Dialogs::Icon::Warning, kAppTitle, message,
                                                 {reloadTheirs, keepAsNew, QStringLiteral("取消")});
    if (choice == 0) {
        reportDatabaseError(m_document.showStoredAgain());
        return;
    }
    if (choice != 1)
        return;
    const Status kept = m_document.keepAsNew();
    if (!kept) {
        showDatabaseError(this, kept.error());
        return;
    }
    enableInvoiceButtons(false);
    m_ui.cancelNew->show();
    saveInvoice();
}

void InvoiceForm::deleteInvoice() {
    if (!m_document.hasStoredInvoice()) {
        tell(QStringLiteral("没有可删除的开票信息！"));
        return;
    }
    // Voided and red-letter invoices, and originals with red-letter invoices, are kept as they are.
    const Result<QString> kept = m_document.whyKept();
    if (!kept) {
        showDatabaseError(this, kept.error());
        return;
    }
    if (!kept->isEmpty()) {
        tell(*kept);
        return;
    }
    if (!askDestructive(QStringLiteral("确定要删除此项开票信息吗？")))
        return;
    const Status s = m_document.deleteShown([this](const QString& why) {
        return askDestructive(why + QStringLiteral("，确定仍要删除此项开票信息吗？"));
    });
    if (s.is(ErrorKind::Refused)) { // kept as a tax record, or the operator said no
        if (!s.error().isEmpty())
            tell(s.error());
        return;
    }
    if (s.is(ErrorKind::NotFound))
        tell(s.error());
    else if (!s)
        showDatabaseError(this, s.error() + QStringLiteral("\n发票未删除。"));
    else
        tell(QStringLiteral("此开票信息删除成功！"));
}

void InvoiceForm::undoDeletion() {
    if (m_document.undoLabel().isEmpty())
        return;
    const Status s = m_document.undoDeletion();
    if (!s)
        showDatabaseError(this, s.error() + QStringLiteral("\n未能撤销删除。"));
    else
        tell(QStringLiteral("撤销删除成功！"));
}

// --- Voiding: a misprinted or wrongly made invoice is kept as it was and marked voided, with why,
// by whom, where and when; a voided invoice is no longer changed, deleted or printed.

bool InvoiceForm::refuseIfVoided(const QString& action) {
    if (!m_document.isVoided())
        return false;
    tell(QStringLiteral("发票号%1已作废，不能%2。").arg(m_document.voidMark()->number, action));
    return true;
}

void InvoiceForm::voidShownInvoice() {
    if (m_document.isAddingNew() || !m_document.hasStoredInvoice()) {
        tell(QStringLiteral("没有可作废的开票信息！"));
        return;
    }
    if (refuseIfVoided(QStringLiteral("再次作废")))
        return;
    const std::optional<QString> reason = askVoidReason(this, m_document.stored().number);
    if (!reason)
        return;
    const Status marked = m_document.markVoided(*reason, m_account);
    if (marked.kind() == ErrorKind::Refused && !marked)
        tell(marked.error());
    else
        reportDatabaseError(marked);
}

std::optional<printing::InvoicePrintData> InvoiceForm::printDataToPrint() {
    printing::InvoicePrintData data = printData();
    if (m_document.isVoided()) {
        if (!askDestructive(QStringLiteral("发票号%1已作废，只能打印标有“作废”的存档副本，是否打印？")
                                .arg(m_document.stored().number)))
            return std::nullopt;
        data.voidedCopy = true;
    }
    return data;
}

// 改号重打: a sheet spoilt in the printer is voided and the invoice goes onto the next sheet, to be
// printed at once.
void InvoiceForm::reissueOnNextSheet() {
    if (m_document.isAddingNew() || !m_document.hasStoredInvoice()) {
        tell(QStringLiteral("没有可改号重打的开票信息！"));
        return;
    }
    if (refuseIfVoided(QStringLiteral("改号重打")) || !mayLeaveInvoice())
        return;
    if (!askDestructive(QStringLiteral("发票号%1将以“打印错误”作废，并按原内容开具到下一张空白发票上，是否继续？")
                            .arg(m_document.stored().number)))
        return;
    const Result<QString> copy = m_document.reissueOnNextSheet(m_account, m_random);
    if (copy.is(ErrorKind::Refused) || copy.is(ErrorKind::NotFound)) {
        tell(copy.error());
        return;
    }
    if (!copy) {
        showDatabaseError(this, copy.error() + QStringLiteral("\n发票未作废，也未重新开具。"));
        return;
    }
    emit printRequested();
}

// 取消作废: the administrator takes a voiding back within the month it was made.
void InvoiceForm::cancelVoid() {
    if (!m_document.isVoided())
        return;
    const Result<bool> administrator = AccountRoles(m_db).isAdministrator(m_account);
    if (!administrator) {
        showDatabaseError(this, administrator.error());
        return;
    }
    if (!*administrator) {
        tell(QStringLiteral("只有管理员可以取消作废。"));
        return;
    }
    if (!askDestructive(QStringLiteral("取消发票号%1的作废标记？").arg(m_document.stored().number)))
        return;
    const Status cancelled = m_document.cancelVoid();
    if (cancelled.is(ErrorKind::Refused))
        tell(cancelled.error());
    else
        reportDatabaseError(cancelled);
}

// 开具红字发票: a red-letter invoice against the invoice shown, under the notice number the clerk
// types; a partial one by bringing its quantities down afterwards.
void InvoiceForm::issueRedLetter() {
    if (m_document.isAddingNew() || !m_document.hasStoredInvoice()) {
        tell(QStringLiteral("没有可开具红字发票的开票信息！"));
        return;
    }
    if (refuseIfVoided(QStringLiteral("开具红字发票")))
        return;
    if (m_document.isRedLetter()) {
        tell(QStringLiteral("发票号%1是红字发票，不能再开具红字发票。").arg(m_document.stored().number));
        return;
    }
    if (!mayLeaveInvoice())
        return;
    const std::optional<QString> notice = Dialogs::current().input(
        this, QStringLiteral("开具红字发票"),
        QStringLiteral("为发票号%1开具红字发票，全部数量和金额取负数。\n红字信息表编号：").arg(m_document.stored().number),
        QString());
    if (!notice)
        return;
    const Result<QString> red = m_document.issueRedLetter(*notice, m_random);
    if (red.is(ErrorKind::Refused) || red.is(ErrorKind::NotFound)) {
        tell(red.error());
        return;
    }
    if (!red) {
        showDatabaseError(this, red.error() + QStringLiteral("\n红字发票未开具。"));
        return;
    }
    tell(QStringLiteral("已开具红字发票%1。部分冲红时请修改其商品数量，再打印。").arg(*red));
}

// --- Previous and next in the order of entry, and the search by invoice number

void InvoiceForm::showNeighbour(InvoiceDocument::Step step) {
    const Result<std::optional<StoredInvoice>> found = m_document.neighbour(step);
    if (!found) {
        showDatabaseError(this, found.error());
        return;
    }
    if (!*found) {
        tell(step == InvoiceDocument::Step::Previous ? QStringLiteral("此条记录已是第一条记录！")
                                                     : QStringLiteral("此条记录已是最后一条记录！"));
        return;
    }
    // Shown as found: two rows sharing a number must not send the operator back and forth.
    if (mayLeaveInvoice())
        reportDatabaseError(m_document.show(**found));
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
    const Result<std::optional<StoredInvoice>> found = invoiceread::byNumber(m_db, number);
    if (found && !*found) {
        tell(QStringLiteral("未找到发票号为“%1”的发票！").arg(number));
        m_ui.searchNumber->selectAll();
        m_ui.searchNumber->setFocus();
        return;
    }
    if (!mayLeaveInvoice())
        return;
    if (!found)
        showDatabaseError(this, found.error());
    else
        reportDatabaseError(m_document.show(**found));
}

// --- The cipher area, the version switch and the check code

void InvoiceForm::generateCipher(hemlun::CipherVersion version) {
    m_document.setCipher(hemlun::generateCipher(version, m_random));
}

void InvoiceForm::switchVersion(hemlun::CipherVersion version) {
    selectVersionOption(version == hemlun::CipherVersion::V84);
    m_document.setVersion(version);
    generateCipher(version);
    // The new version and cipher wait for 保存发票, as every other edit does: one click on an
    // option never overwrites a stored cipher area.
    if (m_document.isAddingNew())
        m_ui.storedVersion->setText(m_document.invoice().header.version);
    tips().setHint(QStringLiteral("切换发票版本步骤：\n\n1.点击84位或108位\n\n2.生成84位或108位密码\n\n3."
                                  "点击保存发票\n\n4.打印发票预览"));
}

void InvoiceForm::generateCheckCode() {
    m_document.setCheckCode(hemlun::generateCheckCode(m_random));
}

// --- The goods lines: adding, opening for edit, deleting, and cells typed in the list

void InvoiceForm::addLine() {
    tips().setHint(QStringLiteral("先在商品库中添加商品\n\n然后再添加商品明细，请勿直接修改"));
    // Lines belong to a stored invoice; with none on screen they would belong to nothing.
    if (!m_document.hasStoredInvoice()) {
        tell(kSaveNewFirst);
        return;
    }
    if (refuseIfVoided(QStringLiteral("添加商品明细")))
        return;
    LineEntryDialog entry(m_db, m_document.stored().number, this);
    openThenReload(entry);
}

void InvoiceForm::linesDoubleClicked() {
    if (m_document.isAddingNew() || !m_document.hasStoredInvoice()) {
        tell(kSaveNewFirst);
        return;
    }
    if (refuseIfVoided(QStringLiteral("修改商品明细")))
        return;
    if (!m_document.invoice().lines.isEmpty()) {
        LineEditDialog edit(m_db, m_document.lineAt(selectedLineIndex()), this);
        edit.checkInvoiceVersion(m_document.stored().rowVersion);
        openThenReload(edit);
    } else {
        LineEntryDialog entry(m_db, m_document.stored().number, this);
        openThenReload(entry);
    }
}

void InvoiceForm::deleteSelectedLine() {
    if (refuseIfVoided(QStringLiteral("删除商品明细")))
        return;
    const int index = selectedLineIndex();
    if (m_document.lineAt(index)) {
        // The row as the operator counts it in the list, not the line's key.
        const QString question =
            QStringLiteral("确认删除第[") + QString::number(index + 1) + QStringLiteral("]条开出信息明细吗?");
        if (askDestructive(question)) {
            // Changed elsewhere since it was shown, the operator is asked again.
            const Status s = m_document.deleteLine(
                index, [&](const QString& why) { return askDestructive(why + QStringLiteral("，") + question); });
            if (s.is(ErrorKind::NotFound))
                tell(s.error());
            else if (!s && !s.is(ErrorKind::Conflict))
                showDatabaseError(this, s.error() + QStringLiteral("\n明细未删除。"));
        }
    }
    reload();
}

void InvoiceForm::storeLineCell(int row, LineCell cell, int column, const QString& typed) {
    if (!m_document.hasStoredInvoice() || !m_document.lineAt(row))
        return;
    if (refuseIfVoided(QStringLiteral("修改商品明细"))) {
        showLines(); // the cell shows the stored value again
        return;
    }
    const Status s = m_document.storeLineCell(row, cell, typed);
    if (s.is(ErrorKind::Refused)) {
        tell(s.error());
        reload(); // the cell as stored
        return;
    }
    if (s.is(ErrorKind::Conflict) || s.is(ErrorKind::NotFound))
        tell(s.error());
    else if (!s)
        showDatabaseError(this, s.error() + QStringLiteral("\n明细未修改。"));
    reload();
    if (row < m_ui.lines->topLevelItemCount())
        m_ui.lines->setCurrentItem(m_ui.lines->topLevelItem(row), column);
}
