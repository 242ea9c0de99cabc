// 作废发票: a misprinted or wrongly made invoice is kept as it was and marked voided, with why, by
// whom, where and when; a voided invoice is no longer changed, deleted or printed.
#include "workbench/invoiceform.h"

#include "ui/dialogs.h"

#include <QSysInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// The order is the order of the choice buttons; the last reason asks for typed text instead.
const QStringList kReasons = {QStringLiteral("打印错误"), QStringLiteral("购方信息有误"), QStringLiteral("退货"),
                              QStringLiteral("其他原因")};

} // namespace

// While a new invoice is being added, the old mark does not apply, so nothing is refused.
bool InvoiceForm::refuseIfVoided(const QString& action) {
    if (!m_voidMark || m_document.isAddingNew())
        return false;
    tell(QStringLiteral("发票号%1已作废，不能%2。").arg(m_voidMark->number, action));
    return true;
}

// Reset first, so that no stored invoice or a failed read shows no mark left over from the invoice
// shown before.
void InvoiceForm::readVoidMark() {
    m_voidMark.reset();
    if (m_document.hasStoredInvoice()) {
        const Result<std::optional<VoidMark>> mark = VoidStore(m_db).markOf(m_document.stored().number);
        if (!mark)
            showDatabaseError(this, mark.error());
        else
            m_voidMark = *mark;
    }
    if (m_voidMark)
        m_ui.voidMark->setText(QStringLiteral("已作废：%1（%2 %3）")
                                   .arg(m_voidMark->reason, m_voidMark->account,
                                        m_voidMark->time.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    m_ui.voidMark->setVisible(m_voidMark.has_value());
    // Once marked, the void button stays disabled until another invoice without a mark is read.
    m_ui.voidInvoice->setEnabled(!m_voidMark);
}

void InvoiceForm::voidShownInvoice() {
    if (m_document.isAddingNew() || !m_document.hasStoredInvoice()) {
        tell(QStringLiteral("没有可作废的开票信息！"));
        return;
    }
    if (refuseIfVoided(QStringLiteral("再次作废")))
        return;
    const QString number = m_document.stored().number;
    QStringList buttons = kReasons;
    buttons << QStringLiteral("取消");
    const int choice = Dialogs::current().choose(
        this, Dialogs::Icon::Question, kSoftwareHint,
        QStringLiteral("作废发票号%1？作废后发票保留，但不能再修改、删除或打印。\n请选择作废原因：").arg(number), buttons);
    // 取消 is appended after the reasons; with four reasons it is choice 4, which, like a negative
    // choice, leaves without marking.
    if (choice < 0 || choice >= kReasons.size())
        return;
    QString reason = kReasons.at(choice);
    if (choice == kReasons.size() - 1) {
        const std::optional<QString> typed =
            Dialogs::current().input(this, QStringLiteral("作废发票"), QStringLiteral("作废原因："), QString());
        // A cancelled or blank typed reason leaves without marking.
        if (!typed || typed->trimmed().isEmpty())
            return;
        reason = typed->trimmed();
    }
    const Status marked = VoidStore(m_db).markVoided(
        VoidMark{number, reason, m_account, QSysInfo::machineHostName(), QDateTime::currentDateTime()});
    if (!marked) {
        // A Refused status is told as a plain message; any other failure goes to the database
        // error dialog.
        if (marked.kind() == ErrorKind::Refused)
            tell(marked.error());
        else
            showDatabaseError(this, marked.error());
    }
    // Read again whether or not marking succeeded, so that the label and button follow what is
    // stored.
    readVoidMark();
}
