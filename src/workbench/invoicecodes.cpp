// The cipher area, the version switch and the check code.
#include "workbench/invoiceform.h"

#include "codes/cipher.h"
#include "workbench/tipspanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void InvoiceForm::generateCipher(hemlun::CipherVersion version) {
    m_document.setCipher(hemlun::generateCipher(version, m_random));
}

void InvoiceForm::switchVersion(hemlun::CipherVersion version) {
    const bool version84 = version == hemlun::CipherVersion::V84;
    selectVersionOption(version84);
    m_document.setVersion(version);
    generateCipher(version);
    // A saved invoice stores its new version and cipher at once; a new one waits for its insert, and
    // with no invoice at all there is nothing to store.
    if (m_document.isAddingNew())
        m_ui.storedVersion->setText(m_document.invoice().header.version);
    else if (m_document.hasStoredInvoice())
        saveInvoice();
    tips().setHint(QStringLiteral("切换发票版本步骤：\n\n1.点击84位或108位\n\n2.生成84位或108位密码\n\n3."
                                  "点击保存发票\n\n4.打印发票预览"));
}

void InvoiceForm::generateCheckCode() {
    m_document.setCheckCode(hemlun::generateCheckCode(m_random));
}
