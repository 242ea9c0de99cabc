/*
 * Builds the line frame and the save/close buttons that the line entry and edit windows share,
 * plus the functions that derive, copy and show their fields. The 税率类型 box follows the rate
 * through textChanged until a user's pick marks it chosen with a dynamic property. showRateKind
 * sets or clears that mark when a stored line is shown. deriveLine writes 单价, 金额 and 税额 only when
 * deriveLineAmounts succeeds, and deriveWhileTyping hooks it to a field's key-ups.
 */
#include "pricing/linefields.h"

#include "pricing/linederivation.h"
#include "store/invoicekinds.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/keyup.h"
#include "ui/numberinput.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Set on the 税率类型 box once the clerk has picked a kind: the rate no longer changes it.
const char* const kRateKindChosen = "rateKindChosen";
} // namespace

QGroupBox* buildLineFrame(QWidget* nameField, LineFields& f) {
    auto* frame = new QGroupBox(QStringLiteral("商品信息修改"));
    auto* form = new QFormLayout(frame);
    nameField->setObjectName(QStringLiteral("商品名称"));
    auto* nameLabel = new QLabel(QStringLiteral("商品名称："));
    nameLabel->setBuddy(nameField);
    form->addRow(nameLabel, nameField);
    f.specModel = addFormField(form, QStringLiteral("规格型号"), QStringLiteral("规格型号："));
    f.unit = addFormField(form, QStringLiteral("单位"), QStringLiteral("单位："));

    // 数量 carries its note beside it.
    f.quantity = new QLineEdit;
    f.quantity->setObjectName(QStringLiteral("数量"));
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(f.quantity);
    auto* note = new QLabel(QStringLiteral("*可为空"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    quantityRow->addWidget(note);
    auto* quantityLabel = new QLabel(QStringLiteral("数量："));
    quantityLabel->setBuddy(f.quantity);
    form->addRow(quantityLabel, quantityRow);

    f.priceWithTax = addFormField(form, QStringLiteral("含税单价"), QStringLiteral("含税单价："));
    f.unitPrice = addFormField(form, QStringLiteral("单价"), QStringLiteral("单价："));
    f.amount = addFormField(form, QStringLiteral("金额"), QStringLiteral("金额："));
    f.taxRate = addFormField(form, QStringLiteral("税率"), QStringLiteral("税率："));
    f.tax = addFormField(form, QStringLiteral("税额"), QStringLiteral("税额："));

    // 税率类型 tells a levy rate from a rate and an exempt line from a zero-rated one, which the rate
    // alone cannot: proposed from the rate as typed until the clerk picks one.
    f.rateKind = new QComboBox;
    f.rateKind->setObjectName(QStringLiteral("税率类型"));
    f.rateKind->addItems(invoicekinds::rateKinds());
    auto* rateKindLabel = new QLabel(QStringLiteral("税率类型："));
    rateKindLabel->setBuddy(f.rateKind);
    // At this point the form holds nine rows, the last being 税额. Inserting at rowCount() - 1
    // therefore places 税率类型 between 税率 and 税额.
    form->insertRow(form->rowCount() - 1, rateKindLabel, f.rateKind);
    QComboBox* rateKind = f.rateKind;
    // The box is the connection's context object, so the connection ends when the box is
    // destroyed.
    QObject::connect(f.taxRate, &QLineEdit::textChanged, rateKind, [rateKind](const QString& rate) {
        if (!rateKind->property(kRateKindChosen).toBool())
            rateKind->setCurrentText(invoicekinds::derivedRateKind(rate));
    });
    // QComboBox emits activated only for a user's pick, even a pick of the current item. The
    // proposals made through setCurrentText therefore never set the mark.
    QObject::connect(rateKind, &QComboBox::activated, rateKind,
                     [rateKind] { rateKind->setProperty(kRateKindChosen, true); });
    // The starting proposal is the kind for an empty rate, shown before any rate text arrives.
    rateKind->setCurrentText(invoicekinds::derivedRateKind(QString()));
    for (QLineEdit* number : {f.quantity, f.priceWithTax, f.unitPrice, f.amount, f.taxRate, f.tax})
        acceptFullWidthNumbers(number);
    return frame;
}

QWidget* buildSaveCloseButtons(QDialog* dialog, QPushButton** save) {
    *save = new QPushButton(QStringLiteral("保存&S"));
    (*save)->setObjectName(QStringLiteral("Command3"));
    (*save)->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭&C"));
    close->setObjectName(QStringLiteral("Command1"));
    // Close is not auto-default, so Enter goes to 保存, the dialog's default button.
    close->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox;
    // The ActionRole does not close the dialog by itself; the window's own save slot decides
    // whether to accept.
    buttons->addButton(*save, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

bool deriveLine(QWidget* parent, const LineFields& f, hemlun::LadderKind ladder) {
    const hemlun::LineDerivation derived =
        hemlun::deriveLineAmounts({f.priceWithTax->text(), f.taxRate->text(), f.quantity->text()}, ladder);
    // Every error shows the same message. The fields are written only after this check, so a
    // failure changes none of them.
    if (!derived.ok()) {
        showInfo(parent, kNotNumeric);
        return false;
    }
    f.unitPrice->setText(derived.values.unitPrice);
    f.amount->setText(derived.values.amount);
    f.tax->setText(derived.values.tax);
    return true;
}

// Texts are copied as typed, without parsing. 含税总额, the ID, the invoice number and the name are
// left for the caller.
void copyFieldsInto(const LineFields& fields, InvoiceLine& line) {
    line.specModel = fields.specModel->text();
    line.unit = fields.unit->text();
    line.quantity = fields.quantity->text();
    line.unitPrice = fields.unitPrice->text();
    line.unitPriceWithTax = fields.priceWithTax->text();
    line.amount = fields.amount->text();
    line.taxRate = fields.taxRate->text();
    line.tax = fields.tax->text();
    line.rateKind = fields.rateKind->currentText();
}

void showRateKind(const LineFields& fields, const QString& stored) {
    const QString derived = invoicekinds::derivedRateKind(fields.taxRate->text());
    const bool known = invoicekinds::rateKinds().contains(stored);
    // A stored kind equal to the one the rate implies is not marked chosen, so a later rate edit
    // proposes a kind again. An unknown or empty stored kind clears the mark and shows the derived
    // kind. The rate must already be in 税率, since its text is read above.
    fields.rateKind->setProperty(kRateKindChosen, known && stored != derived);
    fields.rateKind->setCurrentText(known ? stored : derived);
}

void deriveWhileTyping(QDialog* dialog, const LineFields& fields, QLineEdit* field,
                       hemlun::LadderKind ladder) {
    // [=] copies the LineFields struct, so both lambdas hold the pointers as they are at this
    // call. The frame must therefore be built first.
    onKeyUp(field, [=] {
        // While typing, a text that is no number does nothing; the message waits for
        // editingFinished below.
        if (hemlun::isNumeric(field->text()))
            deriveLine(dialog, fields, ladder);
    });
    QObject::connect(field, &QLineEdit::editingFinished, dialog, [=] {
        // An empty field passes silently; a non-numeric one gets the focus back after the message.
        if (!field->text().isEmpty() && !hemlun::isNumeric(field->text())) {
            showInfo(dialog, kNotNumeric);
            field->setFocus();
        }
    });
}
