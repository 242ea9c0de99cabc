// New invoice, cancel new, save (insert or update) and delete.
#include "workbench/invoiceform.h"

#include "store/invoicestore.h"
#include "ui/dialogs.h"
#include "workbench/numberproposal.h"
#include "workbench/tipspanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

void InvoiceForm::enableInvoiceButtons(bool on) {
    for (QPushButton* b :
         {m_ui.newInvoice, m_ui.deleteInvoice, m_ui.newBuyer, m_ui.newSeller, m_ui.addLine, m_ui.deleteLine})
        b->setEnabled(on);
}

void InvoiceForm::startNewInvoice() {
    Result<std::optional<InvoiceHeader>> last = InvoiceStore(m_db).lastEntered();
    if (!last) {
        showDatabaseError(this, last.error());
        return;
    }
    m_state.addingNew = true;
    m_state.changed = false;
    tips().setHint(QStringLiteral("新增发票步骤：\n\n1.录入发票基本信息！(请勿录入商品信息)\n\n2."
                                  "点击保存发票！\n\n3.点击添加商品信息！"));
    // A new invoice starts as version 84, and the version label says so.
    selectVersionOption(true);
    m_ui.version84->setFocus();
    m_ui.storedVersion->setText(QStringLiteral("84"));

    // The first invoice of an empty table starts just as clean, with nothing to propose: left as
    // they were, its totals would be empty and could never be stored as numbers.
    m_ui.number->setText(*last ? proposeNextInvoiceNumber((*last)->number) : QString());
    m_ui.areaCode->setText(*last ? (*last)->areaCode : QString());
    for (QLineEdit* field : {m_ui.checkCode, m_ui.buyerTaxId, m_ui.buyerAddressPhone, m_ui.buyerBank,
                             m_ui.sellerTaxId, m_ui.sellerAddressPhone, m_ui.sellerBank, m_ui.payee,
                             m_ui.reviewer, m_ui.drawer, m_ui.totalInCapitals})
        field->clear();
    for (int i = 0; i < 4; ++i) {
        m_ui.cipher[i]->clear();
        m_ui.remarks[i]->clear();
    }
    m_state.buyerKey.clear();
    m_state.sellerKey.clear();
    showKeys();
    showDate(QDate::currentDate().toString(Qt::ISODate));
    for (QLineEdit* total : {m_ui.totalNet, m_ui.totalTax, m_ui.total})
        total->setText(QStringLiteral("0"));
    enableInvoiceButtons(false);
    m_ui.cancelNew->show();
    m_ui.lines->clear();
    m_state.lines.clear();
}

void InvoiceForm::cancelNewInvoice() {
    m_state.addingNew = false;
    enableInvoiceButtons(true);
    m_ui.cancelNew->hide();
    // The latest invoice is shown as stored: nothing on screen is unsaved.
    viewLatest();
}

void InvoiceForm::saveInvoice() {
    if (m_state.addingNew)
        insertInvoice();
    else
        updateInvoice();
}

InvoiceHeader InvoiceForm::headerFromFields() const {
    InvoiceHeader h;
    h.number = m_ui.number->text();
    h.checkCode = m_ui.checkCode->text();
    // A stored date the form could not read, and the operator has not replaced, goes back unchanged.
    h.date =
        m_state.dateMissing ? m_state.stored.date : m_ui.date->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.areaCode = m_ui.areaCode->text();
    h.totalNet = m_ui.totalNet->text();
    h.totalTax = m_ui.totalTax->text();
    h.total = m_ui.total->text();
    h.sellerId = m_state.sellerKey;
    h.buyerId = m_state.buyerKey;
    h.version = m_ui.version84->isChecked() ? QStringLiteral("84") : QStringLiteral("108");
    h.payee = m_ui.payee->text();
    h.reviewer = m_ui.reviewer->text();
    h.drawer = m_ui.drawer->text();
    for (int i = 0; i < 4; ++i)
        h.remarks[i] = m_ui.remarks[i]->text();
    return h;
}

CipherArea InvoiceForm::cipherFromFields() const {
    CipherArea c;
    for (int i = 0; i < 4; ++i)
        c.lines[i] = m_ui.cipher[i]->text();
    return c;
}

void InvoiceForm::insertInvoice() {
    // Blanks around a number would hide the invoice from the search, which trims what it is given.
    const QString number = m_ui.number->text().trimmed();
    m_ui.number->setText(number);
    if (number.isEmpty()) {
        tell(QStringLiteral("发票号为主关键字，不能为空如果不需要打印，请在打印选项中设置不打印！"));
        m_ui.number->clear();
        m_ui.number->setFocus();
        return;
    }
    if (m_ui.areaCode->text().isEmpty()) {
        tell(QStringLiteral("地区代码不能为空！"));
        m_ui.areaCode->clear();
        m_ui.areaCode->setFocus();
        return;
    }
    if (m_ui.buyerTaxId->text().isEmpty()) {
        tell(QStringLiteral("购货单位不能为空！"));
        m_ui.buyerName->setFocus();
        return;
    }
    if (m_ui.cipher[0]->text().isEmpty()) {
        tell(QStringLiteral("密码区字符串不能为空！"));
        return;
    }
    if (m_ui.sellerTaxId->text().isEmpty()) {
        tell(QStringLiteral("销货单位不能为空！"));
        m_ui.sellerName->setFocus();
        return;
    }
    if (!dateIsSet())
        return;
    InvoiceStore store(m_db);
    Result<bool> taken = store.exists(number);
    if (!taken) {
        showDatabaseError(this, taken.error());
        return;
    }
    if (*taken) {
        tell(QStringLiteral("发票号不能重复，请重新输入发票号！"));
        m_ui.number->setFocus();
        return;
    }
    if (Result<qint64> id = store.insert(headerFromFields(), cipherFromFields()); !id) {
        showDatabaseError(this, id.error() + QStringLiteral("\n发票未保存。"));
        return;
    }
    tell(QStringLiteral("发票信息添加成功！"));
    viewInvoice(number);
    // 取消新增 stays: pressed now, it only shows the latest invoice.
    enableInvoiceButtons(true);
    m_state.addingNew = false;
    m_state.changed = false;
}

// A new invoice needs a date the operator has seen.
bool InvoiceForm::dateIsSet() {
    if (!m_state.dateMissing)
        return true;
    tell(QStringLiteral("开票日期无法识别，请先选择开票日期，再保存发票！"));
    m_ui.date->setFocus();
    return false;
}

void InvoiceForm::updateInvoice() {
    const QString number = m_ui.number->text();
    const QString nothingSaved = number.isEmpty() ? QStringLiteral("发票号为空，未保存任何修改！")
                                                  : QStringLiteral("未找到发票号为") + number +
                                                        QStringLiteral("的发票，未保存任何修改！");
    const QString shown = m_state.stored.number;
    if (shown.isEmpty()) {
        tell(nothingSaved);
        return;
    }
    if (number != shown) {
        // The number is the invoice's key: changed here, the update would reach another invoice.
        tell(QStringLiteral("已保存发票的发票号不能在此修改，未保存任何修改！"));
        return;
    }
    Result<int> matched = InvoiceStore(m_db).update(headerFromFields(), cipherFromFields());
    if (!matched) {
        showDatabaseError(this, matched.error() + QStringLiteral("\n修改未保存。"));
        return;
    }
    if (*matched == 0) {
        tell(nothingSaved);
        return;
    }
    tell(QStringLiteral("修改发票数据成功！"));
    viewInvoice(number);
}

void InvoiceForm::deleteInvoice() {
    if (!m_state.hasStoredInvoice()) {
        tell(QStringLiteral("没有可删除的开票信息！"));
        return;
    }
    if (!askDestructive(QStringLiteral("确定要删除此项开票信息吗？")))
        return;
    // The invoice on screen is deleted, whatever has been typed into its number field since.
    if (Status s = InvoiceStore(m_db).remove(m_state.stored.number); !s) {
        showDatabaseError(this, s.error() + QStringLiteral("\n发票未删除。"));
        return;
    }
    viewLatest();
    tell(QStringLiteral("此开票信息删除成功！"));
}
