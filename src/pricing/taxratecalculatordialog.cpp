/*
 * A dialog that turns a price without tax into the price including tax through
 * priceIncludingTaxAtFixedRate when 计算 is pressed. Its three buttons are made in one loop and
 * named after their captions, with 计算 as the default. 复制 puts the result on the clipboard through
 * the Dialogs seam, and 重置 empties both fields.
 */
#include "pricing/taxratecalculatordialog.h"

#include "pricing/calculatorrules.h"
#include "pricing/linefields.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/numberinput.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TaxRateCalculatorDialog::TaxRateCalculatorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("税率计算器"));
    setWindowTitle(QStringLiteral("税率计算器"));

    auto* form = new QFormLayout;
    m_priceNet = addFormField(form, QStringLiteral("不含税单价"), QStringLiteral("不含税单价："));
    m_priceWithTax = addFormField(form, QStringLiteral("含税单价"), QStringLiteral("含税单价："));
    makeResultField(m_priceWithTax);
    acceptFullWidthNumbers(m_priceNet);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each button's object name is its caption, and the loop also tells the buttons apart by that
    // caption.
    for (const QString& name : {QStringLiteral("计算"), QStringLiteral("重置"), QStringLiteral("复制")}) {
        auto* button = new QPushButton(name);
        button->setObjectName(name);
        buttons->addWidget(button);
        if (name == u"计算") {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &TaxRateCalculatorDialog::calculate);
        } else {
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this,
                    name == u"重置" ? &TaxRateCalculatorDialog::reset : &TaxRateCalculatorDialog::copy);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(340);
}

void TaxRateCalculatorDialog::calculate() {
    // An empty input gets its own message before any conversion; a non-empty text that is not a
    // number gets kNotNumeric.
    if (m_priceNet->text().isEmpty()) {
        showInfo(this, QStringLiteral("请输入不含税单价！"));
        return;
    }
    const std::optional<QString> price = hemlun::priceIncludingTaxAtFixedRate(m_priceNet->text());
    if (!price) {
        showInfo(this, kNotNumeric);
        return;
    }
    // On either refusal above, the previous result stays in its field.
    m_priceWithTax->setText(*price);
}

void TaxRateCalculatorDialog::copy() {
    Dialogs& dialogs = Dialogs::current();
    dialogs.setClipboardText(m_priceWithTax->text());
    // Success is reported only when the clipboard reads back non-empty, so copying an empty result
    // shows no message.
    if (!dialogs.clipboardText().isEmpty())
        showInfo(this, QStringLiteral("复制成功"));
}

void TaxRateCalculatorDialog::reset() {
    m_priceWithTax->clear();
    m_priceNet->clear();
}
