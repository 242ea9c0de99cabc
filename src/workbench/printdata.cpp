// What the print jobs take from the screen: the invoice as the main window shows it, saved or not.
#include "workbench/invoiceform.h"
#include "workbench/linerows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

printing::InvoicePrintData InvoiceForm::printData() const {
    printing::InvoicePrintData d;
    d.invoiceNumber = m_ui.number->text();
    d.areaCode = m_ui.areaCode->text();
    d.checkCode = m_ui.checkCode->text();
    // A stored date the form could not read shows empty, and prints so.
    if (!m_state.dateMissing)
        d.invoiceDate = m_ui.date->date();
    d.buyerName = m_ui.buyerName->currentText();
    d.buyerTaxId = m_ui.buyerTaxId->text();
    d.buyerAddressPhone = m_ui.buyerAddressPhone->text();
    d.buyerBank = m_ui.buyerBank->text();
    for (int i = 0; i < 4; ++i) {
        d.cipher[i] = m_ui.cipher[i]->text();
        d.remarks[i] = m_ui.remarks[i]->text();
    }
    d.totalNet = m_ui.totalNet->text();
    d.totalTax = m_ui.totalTax->text();
    d.total = m_ui.total->text();
    d.totalInWords = m_ui.totalInCapitals->text();
    d.sellerName = m_ui.sellerName->currentText();
    d.sellerTaxId = m_ui.sellerTaxId->text();
    d.sellerAddressPhone = m_ui.sellerAddressPhone->text();
    d.sellerBank = m_ui.sellerBank->text();
    d.payee = m_ui.payee->text();
    d.reviewer = m_ui.reviewer->text();
    d.drawer = m_ui.drawer->text();
    // The version option shown: for a stored invoice the one hemlun::cipherVersionOf gives its
    // 版本号 (the view selects it so), for a new one the one the operator chose.
    d.version = m_ui.version84->isChecked() ? hemlun::CipherVersion::V84 : hemlun::CipherVersion::V108;
    d.fontOld = !m_ui.fontNew->isChecked();
    d.printBackground = m_ui.printPic1->isChecked();
    for (const InvoiceLine& stored : m_state.lines) {
        const InvoiceLine l = lineAsListed(stored);
        d.lines.append({l.goodsName, l.specModel, l.unit, l.quantity, l.unitPrice, l.amount, l.taxRate, l.tax,
                        l.unitPriceWithTax});
    }
    return d;
}
