#include "masterdata/goodseditdialog.h"

#include "pricing/calculatorrules.h"
#include "pricing/linefields.h"
#include "pricing/reversecalculatordialog.h"
#include "pricing/taxratecalculatordialog.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/keyup.h"
#include "ui/numberinput.h"
#include "ui/namedwidgets.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
Goods trimmed(Goods g, bool rateToo) {
    g.name = g.name.trimmed();
    g.specModel = g.specModel.trimmed();
    g.unit = g.unit.trimmed();
    g.priceWithTax = g.priceWithTax.trimmed();
    g.priceNet = g.priceNet.trimmed();
    if (rateToo)
        g.taxRate = g.taxRate.trimmed();
    return g;
}

} // namespace

GoodsEditDialog::GoodsEditDialog(const Database& db, std::optional<Goods> goods, QWidget* parent)
    : QDialog(parent), m_store(db) {
    setObjectName(QStringLiteral("商品信息修改"));
    setWindowTitle(QStringLiteral("商品信息修改"));

    auto* frame = new QGroupBox(QStringLiteral("商品信息修改"));
    auto* form = new QFormLayout(frame);
    m_name = addFormField(form, QStringLiteral("商品名称"), QStringLiteral("商品名称："));
    m_spec = addFormField(form, QStringLiteral("规格型号"), QStringLiteral("规格型号："));
    m_unit = addFormField(form, QStringLiteral("单位"), QStringLiteral("单位："));
    m_priceWithTax = addFormField(form, QStringLiteral("含税单价"), QStringLiteral("含税单价："));
    m_priceNet = addFormField(form, QStringLiteral("不含税单价"), QStringLiteral("不含税单价："));
    m_rate = addFormField(form, QStringLiteral("税率"), QStringLiteral("税率："));
    m_rate->setText(QStringLiteral("0.13")); // the standard rate now in force
    m_idField = addHiddenField(this, QStringLiteral("ID"));
    for (QLineEdit* number : {m_priceWithTax, m_priceNet, m_rate})
        acceptFullWidthNumbers(number);

    auto* calculators = new QHBoxLayout;
    QPushButton* reverse = named::button(QStringLiteral("反推计算"), QStringLiteral("反推计算器"));
    QPushButton* taxRate = named::button(QStringLiteral("税率计算"), QStringLiteral("税率计算器"));
    calculators->addWidget(reverse);
    calculators->addWidget(taxRate);
    calculators->addStretch();
    connect(reverse, &QPushButton::clicked, this, [this] { ReverseCalculatorDialog(this, this).exec(); });
    connect(taxRate, &QPushButton::clicked, this, [this] { TaxRateCalculatorDialog(this).exec(); });

    QPushButton* save = named::button(QStringLiteral("Command3"), QStringLiteral("保存&S"));
    save->setDefault(true);
    QPushButton* close = named::button(QStringLiteral("Command1"), QStringLiteral("关闭&C"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(save, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, &GoodsEditDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(calculators);
    layout->addWidget(buttons);
    setMinimumWidth(440);

    onKeyUp(m_priceWithTax, [this] { derivePriceNet(); });
    // Connected before the record is shown: a stored rate that is no number is reported at once.
    connect(m_rate, &QLineEdit::textChanged, this, &GoodsEditDialog::rateChanged);
    // A rate the operator changes applies at once, so the price without tax shown is always the
    // one of the rate shown; a record being opened keeps the prices it was stored with.
    connect(m_rate, &QLineEdit::textEdited, this, &GoodsEditDialog::rederivePriceNet);

    if (goods) {
        m_id = goods->id;
        m_idField->setText(QString::number(goods->id));
        m_name->setText(goods->name);
        m_spec->setText(goods->specModel);
        m_unit->setText(goods->unit);
        m_priceWithTax->setText(goods->priceWithTax);
        m_priceNet->setText(goods->priceNet);
        m_rate->setText(goods->taxRate);
    }
}

void GoodsEditDialog::derivePriceNet() {
    if (!hemlun::isNumeric(m_priceWithTax->text())) {
        showInfo(this, kNotNumeric);
        m_priceWithTax->clear();
        m_priceWithTax->setFocus();
        return;
    }
    // A rate that is no number (or -1) leaves the price without tax as it was.
    const std::optional<QString> priceNet = hemlun::priceExcludingTax(m_priceWithTax->text(), m_rate->text());
    if (!priceNet) {
        showInfo(this, kNotNumeric);
        return;
    }
    m_priceNet->setText(*priceNet);
}

void GoodsEditDialog::rederivePriceNet() {
    if (const std::optional<QString> priceNet =
            hemlun::priceExcludingTax(m_priceWithTax->text(), m_rate->text()))
        m_priceNet->setText(*priceNet);
}

void GoodsEditDialog::rateChanged() {
    // Emptying the field is a change as well, so the message shows a second time; the next key in
    // 含税单价 derives with the new rate.
    if (hemlun::isNumeric(m_rate->text()))
        return;
    showInfo(this, kNotNumeric);
    m_rate->clear();
}

void GoodsEditDialog::setGoodsPrices(const QString& taxIncludedPrice, const QString& taxExcludedPrice) {
    // The calculator works at 17 percent; the price without tax shown follows this record's rate.
    m_priceWithTax->setText(taxIncludedPrice);
    m_priceNet->setText(taxExcludedPrice);
    rederivePriceNet();
}

Goods GoodsEditDialog::fieldValues() const {
    Goods g;
    g.name = m_name->text();
    g.specModel = m_spec->text();
    g.unit = m_unit->text();
    g.priceWithTax = m_priceWithTax->text();
    g.priceNet = m_priceNet->text();
    g.taxRate = m_rate->text();
    return g;
}

void GoodsEditDialog::save() {
    if (m_name->text().isEmpty()) {
        showInfo(this, QStringLiteral("请输入商品名称！"));
        return;
    }
    if (m_priceWithTax->text().isEmpty()) {
        showInfo(this, QStringLiteral("请输入含税单价！"));
        return;
    }
    if (m_priceNet->text().isEmpty()) {
        showInfo(this, QStringLiteral("请输入不含税单价！"));
        return;
    }
    // Derived once more, so that a stored record's price without tax always follows its price
    // with tax and its rate; a price or rate that is no number is not stored.
    const std::optional<QString> priceNet = hemlun::priceExcludingTax(m_priceWithTax->text(), m_rate->text());
    if (!priceNet) {
        showInfo(this, kNotNumeric);
        return;
    }
    m_priceNet->setText(*priceNet);

    const Goods typed = fieldValues();
    if (m_id) {
        Goods stored = trimmed(typed, true);
        stored.id = *m_id;
        if (const Status s = m_store.update(stored); !s) {
            showDatabaseError(this, s.error());
            return;
        }
        m_listed = typed; // the list shows the texts as typed until it is opened again
        m_listed.id = *m_id;
        showInfo(this, QStringLiteral("商品信息修改成功！"));
        accept();
        return;
    }

    // A new record keeps its rate as typed.
    Goods stored = trimmed(typed, false);
    const Result<qint64> id = m_store.insert(stored);
    if (!id) {
        showDatabaseError(this, id.error());
        return;
    }
    m_listed = trimmed(typed, true);
    m_listed.id = *id;
    m_idField->setText(QString::number(*id));
    showInfo(this, QStringLiteral("商品信息新增成功！"));
    accept();
}
