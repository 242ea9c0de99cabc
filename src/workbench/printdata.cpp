// What the print jobs take from the screen: the invoice as the document holds it, saved or not,
// with the print choices of the form.
#include "workbench/invoiceform.h"

#include <QRadioButton>

printing::InvoicePrintData InvoiceForm::printData() const {
    return m_document.printData({!m_ui.fontNew->isChecked(), m_ui.printPic1->isChecked()});
}
