// The cipher area, the version switch and the check code.
#include "workbench/invoiceform.h"

#include "codes/cipher.h"
#include "workbench/tipspanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void InvoiceForm::generateCipher(hemlun::CipherVersion version) {
    const QStringList lines = hemlun::generateCipher(version, m_random);
    for (int i = 0; i < 4; ++i)
        m_ui.cipher[i]->setText(lines.value(i));
    m_state.changed = true;
}

void InvoiceForm::switchVersion(hemlun::CipherVersion version) {
    const bool version84 = version == hemlun::CipherVersion::V84;
    selectVersionOption(version84);
    generateCipher(version);
    // A saved invoice stores its new version and cipher at once; a new one waits for its insert, and
    // with no invoice at all there is nothing to store.
    if (m_state.addingNew)
        m_ui.storedVersion->setText(version84 ? QStringLiteral("84") : QStringLiteral("108"));
    else if (m_state.hasStoredInvoice())
        saveInvoice();
    tips().setHint(QStringLiteral("切换发票版本步骤：\n\n1.点击84位或108位\n\n2.生成84位或108位密码\n\n3."
                                  "点击保存发票\n\n4.打印发票预览"));
}

void InvoiceForm::generateCheckCode() {
    m_ui.checkCode->setText(hemlun::generateCheckCode(m_random));
    m_state.changed = true;
}
