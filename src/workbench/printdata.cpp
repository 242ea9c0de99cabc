// What the print jobs take from the screen: the invoice as the main window shows it, saved or not.
#include "printing/storedinvoice.h"
#include "workbench/invoiceform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

Party partyOnScreen(const QComboBox* name, const QLineEdit* taxId, const QLineEdit* addressPhone,
                    const QLineEdit* bank) {
    Party p;
    p.name = name->currentText();
    p.taxId = taxId->text();
    p.addressPhone = addressPhone->text();
    p.bank = bank->text();
    return p;
}

} // namespace

printing::InvoicePrintData InvoiceForm::printData() const {
    StoredInvoice shown;
    shown.header = headerFromFields();
    shown.cipher = cipherFromFields();
    shown.lines = m_state.lines;
    shown.buyer = partyOnScreen(m_ui.buyerName, m_ui.buyerTaxId, m_ui.buyerAddressPhone, m_ui.buyerBank);
    shown.seller = partyOnScreen(m_ui.sellerName, m_ui.sellerTaxId, m_ui.sellerAddressPhone, m_ui.sellerBank);
    return printing::invoicePrintData(shown, {!m_ui.fontNew->isChecked(), m_ui.printPic1->isChecked()});
}
