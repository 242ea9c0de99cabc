#include "pricing/lineentrydialog.h"

#include "pricing/linederivation.h"
#include "store/goodsstore.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/keyup.h"
#include "ui/searchpicker.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using hemlun::isNumeric;
using hemlun::LadderKind;

QString LineEntryDialog::goodsEntryText(const PickEntry& goods) {
    return goods.detail.isEmpty() ? goods.name : goods.name + QStringLiteral("（") + goods.detail + QStringLiteral("）");
}

LineEntryDialog::LineEntryDialog(const Database& db, const QString& invoiceNumber, QWidget* parent)
    : QDialog(parent), m_store(db), m_catalogue(db), m_invoiceNumber(invoiceNumber),
      m_name(new SearchPicker) {
    setObjectName(QStringLiteral("开出商品信息添加"));
    setWindowTitle(QStringLiteral("开出商品信息添加"));

    // A choice, not free text: every line names a catalogue record, found by typing a part of its
    // name or model or its initials. The field's width follows a fixed length rather than every entry.
    m_name->setFind([this](const QString& typed, const std::optional<PickEntry>& after,
                           int limit) { return m_catalogue.search(typed, after, limit); },
                    goodsEntryText);
    m_name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_name->setMinimumContentsLength(28);

    QGroupBox* frame = buildLineFrame(m_name, m_fields);
    m_invoiceField = addHiddenField(this, QStringLiteral("发票号"));
    m_invoiceField->setText(invoiceNumber);
    QPushButton* save = nullptr;
    QWidget* buttons = buildSaveCloseButtons(this, &save);
    connect(save, &QPushButton::clicked, this, &LineEntryDialog::save);
    // Several lines in a row without reopening the window.
    auto* saveNext = new QPushButton(QStringLiteral("保存并添加下一行&N"));
    saveNext->setObjectName(QStringLiteral("SaveNext"));
    saveNext->setAutoDefault(false);
    if (auto* box = qobject_cast<QDialogButtonBox*>(buttons))
        box->addButton(saveNext, QDialogButtonBox::ActionRole);
    connect(saveNext, &QPushButton::clicked, this, &LineEntryDialog::saveAndAddNext);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    setMinimumWidth(480);

    // 单价 is always derived: whatever is typed there is replaced at once.
    onKeyUp(m_fields.unitPrice, [this] { deriveLine(this, m_fields, LadderKind::Full); });
    deriveWhileTyping(this, m_fields, m_fields.priceWithTax, LadderKind::Full);
    deriveWhileTyping(this, m_fields, m_fields.quantity, LadderKind::Full);

    // The first goods by name are chosen to begin with, as the list shows them.
    connect(m_name, &SearchPicker::picked, this, [this](const PickEntry& e) { showGoods(e.id); });
    const Result<QVector<PickEntry>> first = m_catalogue.search(QString(), std::nullopt, 1);
    if (!first) {
        showDatabaseError(this, first.error());
        return;
    }
    if (!first->isEmpty()) {
        m_name->setChoice(first->first());
        showGoods(first->first().id);
    }
}

void LineEntryDialog::showGoods(qint64 id) {
    // 数量, 金额 and 税额 stay as they are; the catalogue's price without tax shows in 单价 until
    // the next derivation.
    const Result<std::optional<Goods>> chosen = m_catalogue.byId(id);
    if (!chosen) {
        showDatabaseError(this, chosen.error());
        return;
    }
    if (!chosen->has_value())
        return; // removed from the catalogue since the list was read
    const Goods& g = **chosen;
    m_fields.specModel->setText(g.specModel);
    m_fields.unit->setText(g.unit);
    m_fields.priceWithTax->setText(g.priceWithTax);
    m_fields.taxRate->setText(g.taxRate);
    m_fields.unitPrice->setText(g.priceNet);
}

void LineEntryDialog::save() {
    if (storeLine())
        accept();
}

void LineEntryDialog::saveAndAddNext() {
    if (!storeLine())
        return;
    // The window stays for the next line: the goods are chosen anew, the amounts typed anew.
    for (QLineEdit* typed : {m_fields.quantity, m_fields.amount, m_fields.tax})
        typed->clear();
    showRateKind(m_fields, QString());
    // A match list closed meanwhile may have kept the activation: the keys come back here.
    if (!isActiveWindow())
        activateWindow();
    m_name->setFocus();
    m_name->lineEdit()->selectAll();
}

bool LineEntryDialog::storeLine() {
    if (m_fields.priceWithTax->text().isEmpty()) {
        showInfo(this, QStringLiteral("含税单价不能为空！"));
        return false;
    }
    if (m_fields.unitPrice->text().isEmpty()) {
        showInfo(this, QStringLiteral("单价不能为空！"));
        return false;
    }
    // Derived once more, so the stored 单价, 金额 and 税额 always follow the stored 含税单价.
    if (!deriveLine(this, m_fields, LadderKind::Full))
        return false;
    const std::optional<QString> total =
        hemlun::lineTotalWithTax(m_fields.priceWithTax->text(), m_fields.quantity->text());
    if (!total) {
        showInfo(this, kNotNumeric);
        return false;
    }

    InvoiceLine line;
    line.invoiceNumber = m_invoiceField->text();
    // The catalogue's name, whole, as the choice read it.
    line.goodsName = m_name->choice() ? m_name->choice()->name : QString();
    copyFieldsInto(m_fields, line);
    line.totalWithTax = *total;
    const Result<qint64> id = m_store.addLine(line);
    if (!id) {
        showDatabaseError(this, id.error());
        return false;
    }
    m_storedLineId = *id;
    showInfo(this, QStringLiteral("开出商品明细添加成功！"));
    return true;
}
