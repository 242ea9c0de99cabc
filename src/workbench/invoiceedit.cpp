// New invoice, cancel new, save (insert or update) and delete.
#include "workbench/mainwindow.h"

#include "store/invoicestore.h"
#include "ui/dialogs.h"
#include "workbench/numberproposal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

void MainWindow::enableInvoiceButtons(bool on) {
    for (QPushButton* b :
         {m_ui.newInvoice, m_ui.deleteInvoice, m_ui.newBuyer, m_ui.newSeller, m_ui.addLine, m_ui.deleteLine})
        b->setEnabled(on);
}

void MainWindow::startNewInvoice() {
    Result<std::optional<InvoiceHeader>> last = InvoiceStore(m_db).lastEntered();
    if (!last) {
        showDatabaseError(this, last.error());
        return;
    }
    m_addingNew = true;
    m_changed = false;
    setHint(QStringLiteral("新增发票步骤：\n\n1.录入发票基本信息！(请勿录入商品信息)\n\n2."
                           "点击保存发票！\n\n3.点击添加商品信息！"));
    // A new invoice starts as version 84.
    selectVersionOption(true);
    m_ui.version84->setFocus();

    // The first invoice of an empty table starts just as clean, with nothing to propose: left as
    // they were, its totals would be empty and could never be stored as numbers.
    m_ui.number->setText(*last ? proposeNextInvoiceNumber((*last)->number) : QString());
    m_ui.areaCode->setText(*last ? (*last)->areaCode : QString());
    for (QLineEdit* field :
         {m_ui.checkCode, m_ui.buyerId, m_ui.sellerId, m_ui.buyerTaxId, m_ui.buyerAddressPhone,
          m_ui.buyerBank, m_ui.sellerTaxId, m_ui.sellerAddressPhone, m_ui.sellerBank, m_ui.payee,
          m_ui.reviewer, m_ui.drawer, m_ui.totalInCapitals})
        field->clear();
    for (int i = 0; i < 4; ++i) {
        m_ui.cipher[i]->clear();
        m_ui.remarks[i]->clear();
    }
    {
        const QSignalBlocker quiet(m_ui.date);
        m_ui.date->setDate(QDate::currentDate());
    }
    for (QLineEdit* total : {m_ui.totalNet, m_ui.totalTax, m_ui.total})
        total->setText(QStringLiteral("0"));
    enableInvoiceButtons(false);
    m_ui.cancelNew->show();
    m_ui.lines->clear();
}

void MainWindow::cancelNewInvoice() {
    m_addingNew = false;
    enableInvoiceButtons(true);
    m_ui.cancelNew->hide();
    viewLatest();
    m_changed = true;
}

void MainWindow::saveInvoice() {
    if (m_addingNew)
        insertInvoice();
    else
        updateInvoice();
}

InvoiceHeader MainWindow::headerFromFields() const {
    InvoiceHeader h;
    h.number = m_ui.number->text();
    h.checkCode = m_ui.checkCode->text();
    h.date = m_ui.date->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.areaCode = m_ui.areaCode->text();
    h.totalNet = m_ui.totalNet->text();
    h.totalTax = m_ui.totalTax->text();
    h.total = m_ui.total->text();
    h.sellerId = m_ui.sellerId->text();
    h.buyerId = m_ui.buyerId->text();
    h.version = m_ui.version84->isChecked() ? QStringLiteral("84") : QStringLiteral("108");
    h.payee = m_ui.payee->text();
    h.reviewer = m_ui.reviewer->text();
    h.drawer = m_ui.drawer->text();
    for (int i = 0; i < 4; ++i)
        h.remarks[i] = m_ui.remarks[i]->text();
    return h;
}

CipherArea MainWindow::cipherFromFields() const {
    CipherArea c;
    for (int i = 0; i < 4; ++i)
        c.lines[i] = m_ui.cipher[i]->text();
    return c;
}

void MainWindow::insertInvoice() {
    if (m_ui.number->text().isEmpty()) {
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
    InvoiceStore store(m_db);
    const QString number = m_ui.number->text();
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
    m_addingNew = false;
    m_changed = false;
}

void MainWindow::updateInvoice() {
    const QString number = m_ui.number->text();
    const QString nothingSaved = number.isEmpty() ? QStringLiteral("发票号为空，未保存任何修改！")
                                                  : QStringLiteral("未找到发票号为") + number +
                                                        QStringLiteral("的发票，未保存任何修改！");
    if (m_shownNumber.isEmpty()) {
        tell(nothingSaved);
        return;
    }
    if (number != m_shownNumber) {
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
    m_changed = false;
}

void MainWindow::deleteInvoice() {
    if (m_shownNumber.isEmpty()) {
        tell(QStringLiteral("没有可删除的开票信息！"));
        return;
    }
    if (!ask(QStringLiteral("确定要删除此项开票信息吗？")))
        return;
    // The invoice on screen is deleted, whatever has been typed into its number field since.
    if (Status s = InvoiceStore(m_db).remove(m_shownNumber); !s) {
        showDatabaseError(this, s.error() + QStringLiteral("\n发票未删除。"));
        return;
    }
    viewLatest();
    m_changed = false;
    tell(QStringLiteral("此开票信息删除成功！"));
}
