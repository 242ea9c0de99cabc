// The cipher area, the version switch and the check code.
#include "workbench/mainwindow.h"

#include "codes/cipher.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void MainWindow::generateCipher(hemlun::CipherVersion version) {
    const QStringList lines = hemlun::generateCipher(version, m_random);
    for (int i = 0; i < 4; ++i)
        m_ui.cipher[i]->setText(lines.value(i));
    m_changed = true;
}

void MainWindow::switchVersion(hemlun::CipherVersion version) {
    selectVersionOption(version == hemlun::CipherVersion::V84);
    generateCipher(version);
    // A saved invoice stores its new version and cipher at once; a new one waits for its insert.
    if (!m_addingNew)
        saveInvoice();
    setHint(QStringLiteral("切换发票版本步骤：\n\n1.点击84位或108位\n\n2.生成84位或108位密码\n\n3."
                           "点击保存发票\n\n4.打印发票预览"));
}

void MainWindow::generateCheckCode() {
    m_ui.checkCode->setText(hemlun::generateCheckCode(m_random));
    m_changed = true;
}
