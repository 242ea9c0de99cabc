/*
 * Edits one stored invoice line in a window built from the shared line frame. The constructor
 * wires derivation on the NoFiveDigitRow ladder and fills the fields from the given line, keeping
 * its ID and invoice number. save derives once more and forms the two-decimal 含税总额. It then hands
 * the line to InvoiceStore::updateLine with the row version set through checkInvoiceVersion, and
 * closes or stays open according to the returned status.
 */
#include "pricing/lineeditdialog.h"

#include "pricing/linederivation.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/keyup.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using hemlun::isNumeric;

namespace {
// The edit window's ladder has no row of its own for five-digit prices.
constexpr hemlun::LadderKind kLadder = hemlun::LadderKind::NoFiveDigitRow;
} // namespace

LineEditDialog::LineEditDialog(const Database& db, std::optional<InvoiceLine> line, QWidget* parent)
    : QDialog(parent), m_store(db), m_name(new QLineEdit) {
    setObjectName(QStringLiteral("开出商品信息修改"));
    setWindowTitle(QStringLiteral("开出商品信息修改"));

    QGroupBox* frame = buildLineFrame(m_name, m_fields);
    m_idField = addHiddenField(this, QStringLiteral("ID"));
    m_invoiceField = addHiddenField(this, QStringLiteral("发票号"));
    QWidget* buttons = buildSaveCloseButtons(this, &m_save);
    connect(m_save, &QPushButton::clicked, this, &LineEditDialog::save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    setMinimumWidth(480);

    // A typed 单价 is only checked here, never re-derived. It stays until 含税单价, 数量 or 税率 changes it,
    // or until the save derives again.
    onKeyUp(m_fields.unitPrice, [this] {
        if (!isNumeric(m_fields.unitPrice->text()))
            showInfo(this, kNotNumeric);
    });
    deriveWhileTyping(this, m_fields, m_fields.priceWithTax, kLadder);
    deriveWhileTyping(this, m_fields, m_fields.quantity, kLadder);
    // A changed rate re-derives at once, so the fields never show amounts of an older rate.
    onKeyUp(m_fields.taxRate, [this] {
        if (isNumeric(m_fields.taxRate->text())) {
            deriveLine(this, m_fields, kLadder);
        } else {
            // A rate that is not a number is cleared so no amounts are derived from it, and the
            // focus returns for a new one.
            showInfo(this, kNotNumeric);
            m_fields.taxRate->clear();
            m_fields.taxRate->setFocus();
        }
    });

    if (!line) {
        m_save->setEnabled(false); // no line, no key to store it under
        return;
    }
    // m_lineId is set only here, so save does nothing in a window opened without a line.
    m_lineId = line->id;
    m_invoiceNumber = line->invoiceNumber;
    m_idField->setText(QString::number(line->id));
    m_invoiceField->setText(line->invoiceNumber);
    m_name->setText(line->goodsName);
    m_fields.specModel->setText(line->specModel);
    m_fields.unit->setText(line->unit);
    m_fields.quantity->setText(line->quantity);
    m_fields.priceWithTax->setText(line->unitPriceWithTax);
    m_fields.unitPrice->setText(line->unitPrice);
    m_fields.amount->setText(line->amount);
    m_fields.taxRate->setText(line->taxRate);
    m_fields.tax->setText(line->tax);
    // Must come after 税率 is filled, because showRateKind compares the stored kind with the kind
    // derived from that rate text.
    showRateKind(m_fields, line->rateKind);
}

void LineEditDialog::save() {
    if (!m_lineId)
        return;
    // Checked before the derivation so an empty price gets its own message instead of the
    // not-numeric one.
    if (m_fields.priceWithTax->text().isEmpty()) {
        showInfo(this, QStringLiteral("含税单价不能为空！"));
        return;
    }
    // Derived once more, so the stored 单价, 金额 and 税额 always follow the stored 含税单价.
    if (!deriveLine(this, m_fields, kLadder))
        return;
    const std::optional<QString> total =
        hemlun::lineTotalWithTaxFixed(m_fields.priceWithTax->text(), m_fields.quantity->text());
    if (!total) {
        showInfo(this, kNotNumeric);
        return;
    }

    InvoiceLine line;
    // The key and invoice come from the members, not from the texts of the hidden ID and 发票号
    // fields.
    line.id = *m_lineId;
    line.invoiceNumber = m_invoiceNumber;
    line.goodsName = m_name->text();
    copyFieldsInto(m_fields, line);
    line.totalWithTax = *total;
    const Status s = m_store.updateLine(line, m_invoiceNumber, m_rowVersion);
    // The choice is read by index: 0 is 重新载入 and rejects the window, so the caller gets Rejected.
    // Any other answer closes only the question.
    if (s.is(ErrorKind::Conflict)) {
        // Nothing written over theirs: see their invoice, or keep what was typed here.
        if (Dialogs::current().choose(this, Dialogs::Icon::Warning, kAppTitle, s.error(),
                                      {QStringLiteral("重新载入"), QStringLiteral("取消")}) == 0)
            reject();
        return;
    }
    // A line gone from the store cannot be saved again, so the window says why and closes as
    // Rejected.
    if (s.is(ErrorKind::NotFound)) {
        showInfo(this, s.error());
        reject();
        return;
    }
    // Any other failure leaves the window open with its values for another try.
    if (!s) {
        showDatabaseError(this, s.error());
        return;
    }
    showInfo(this, QStringLiteral("开出商品明细修改成功！"));
    // Accepted only here, after the update succeeded.
    accept();
}
