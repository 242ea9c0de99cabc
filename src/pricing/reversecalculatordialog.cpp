/*
 * A dialog that works back from an invoice's total and its quantity to unit prices with and
 * without tax, using reversePrices. Each text change of the total or the quantity either refuses a
 * non-numeric text or recalculates both results. Refusing clears the results and the field, so the
 * two result fields always follow the inputs as shown. 确认 hands both results to the goods-price
 * target and closes only when both are filled. 重置 empties all four fields.
 */
#include "pricing/reversecalculatordialog.h"

#include "pricing/calculatorrules.h"
#include "pricing/goodspricetarget.h"
#include "pricing/linefields.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/numberinput.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shown by confirm when either result field is empty.
const QString kNeedsTotalAndQuantity = QStringLiteral("请输入开票总金额和数量！");
} // namespace

ReverseCalculatorDialog::ReverseCalculatorDialog(QWidget* parent, GoodsPriceTarget* target)
    : QDialog(parent), m_target(target) {
    setObjectName(QStringLiteral("反推计算器"));
    setWindowTitle(QStringLiteral("反推计算器"));

    auto* note = new QLabel(QStringLiteral("使用此计算器，发票开出明细必须只为一条"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* form = new QFormLayout;
    m_total = addFormField(form, QStringLiteral("总金额"), QStringLiteral("开票总金额："));
    m_quantity = addFormField(form, QStringLiteral("数量"), QStringLiteral("数量："));
    m_priceWithTax = addFormField(form, QStringLiteral("含税单价"), QStringLiteral("含税单价："));
    m_priceNet = addFormField(form, QStringLiteral("不含税单价"), QStringLiteral("不含税单价："));
    // The two price fields receive only the values that recalculate sets.
    makeResultField(m_priceWithTax);
    makeResultField(m_priceNet);
    // Only the total and the quantity are typed by the operator.
    for (QLineEdit* input : {m_total, m_quantity})
        acceptFullWidthNumbers(input);

    auto* confirm = new QPushButton(QStringLiteral("确认"));
    confirm->setObjectName(QStringLiteral("Command1"));
    confirm->setDefault(true);
    confirm->setEnabled(target != nullptr);
    auto* reset = new QPushButton(QStringLiteral("重置"));
    reset->setObjectName(QStringLiteral("Command2"));
    // Only 确认 answers Enter; 重置 does not take it even when it has focus, so Enter never wipes the
    // form.
    reset->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(confirm, QDialogButtonBox::AcceptRole);
    buttons->addButton(reset, QDialogButtonBox::ResetRole);
    connect(confirm, &QPushButton::clicked, this, &ReverseCalculatorDialog::confirm);
    connect(reset, &QPushButton::clicked, this, &ReverseCalculatorDialog::reset);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    // Both run on every change of the text, the program's own included, as the operator types.
    connect(m_quantity, &QLineEdit::textChanged, this, &ReverseCalculatorDialog::quantityChanged);
    connect(m_total, &QLineEdit::textChanged, this, &ReverseCalculatorDialog::totalChanged);
}

void ReverseCalculatorDialog::quantityChanged() {
    if (!hemlun::isNumeric(m_quantity->text())) {
        refuse(m_quantity);
        return;
    }
    recalculate();
}

void ReverseCalculatorDialog::totalChanged() {
    if (!hemlun::isNumeric(m_total->text())) {
        refuse(m_total);
        return;
    }
    recalculate();
}

void ReverseCalculatorDialog::refuse(QLineEdit* field) {
    // The results are cleared first, so no prices from the earlier numbers stay visible beside the
    // refused text.
    clearResults();
    showInfo(this, kNotNumeric);
    // Emptying is a change too: its message says once more that the field needs a number.
    field->clear();
    // Focus goes back to the refused field, ready for a new entry.
    field->setFocus();
}

void ReverseCalculatorDialog::recalculate() {
    // The results always belong to the total and quantity shown: empty while the total is no
    // number or the quantity is zero.
    const std::optional<hemlun::ReversePrices> prices =
        hemlun::reversePrices(m_total->text(), m_quantity->text());
    // Both fields are set from the same result, so they are filled or empty together; confirm
    // checks both.
    m_priceWithTax->setText(prices ? prices->taxIncludedPrice : QString());
    m_priceNet->setText(prices ? prices->taxExcludedPrice : QString());
}

void ReverseCalculatorDialog::clearResults() {
    m_priceWithTax->clear();
    m_priceNet->clear();
}

void ReverseCalculatorDialog::confirm() {
    // Without a target this returns at once, whatever way confirm is reached.
    if (!m_target)
        return;
    // Nothing worked out, nothing to hand over: the goods window keeps its prices.
    if (m_priceWithTax->text().isEmpty() || m_priceNet->text().isEmpty()) {
        showInfo(this, kNeedsTotalAndQuantity);
        (hemlun::isNumeric(m_total->text()) ? m_quantity : m_total)->setFocus();
        return;
    }
    // The prices are handed over as shown text, and the dialog closes as accepted only after the
    // target has them.
    m_target->setGoodsPrices(m_priceWithTax->text(), m_priceNet->text());
    accept();
}

void ReverseCalculatorDialog::reset() {
    m_total->clear();
    m_quantity->clear();
    m_priceWithTax->clear();
    m_priceNet->clear();
}
