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
