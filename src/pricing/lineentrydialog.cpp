#include "pricing/lineentrydialog.h"

#include "pricing/linederivation.h"
#include "pricing/wholeentrycombo.h"
#include "store/goodsstore.h"
#include "ui/dialogs.h"
#include "ui/formfield.h"
#include "ui/keyup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

using hemlun::isNumeric;
using hemlun::LadderKind;

QString LineEntryDialog::goodsEntryText(const Goods& goods) {
    return goods.name + QLatin1Char('{') + goods.specModel + QStringLiteral("}-<") +
           QString::number(goods.id) + QLatin1Char('>');
}

LineEntryDialog::LineEntryDialog(const Database& db, const QString& invoiceNumber, QWidget* parent)
    : QDialog(parent), m_store(db), m_catalogue(db), m_invoiceNumber(invoiceNumber),
      m_entries(new QStringListModel(this)), m_name(new WholeEntryCombo) {
    setObjectName(QStringLiteral("开出商品信息添加"));
    setWindowTitle(QStringLiteral("开出商品信息添加"));

    // A list to choose from, not free text: every line names a catalogue record. A model keeps five
    // thousand goods quick to open; the field's width follows a fixed length rather than every
    // entry, and the list that drops down shows each entry whole, its -<ID> included.
    m_name->setModel(m_entries);
    m_name->setEditable(false);
    m_name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_name->setMinimumContentsLength(28);
    m_name->setMaxVisibleItems(20);
    if (auto* view = qobject_cast<QListView*>(m_name->view()))
        view->setUniformItemSizes(true);

    QGroupBox* frame = buildLineFrame(m_name, m_fields);
    m_invoiceField = addHiddenField(this, QStringLiteral("发票号"));
    m_invoiceField->setText(invoiceNumber);
    QPushButton* save = nullptr;
    QWidget* buttons = buildSaveCloseButtons(this, &save);
    connect(save, &QPushButton::clicked, this, &LineEntryDialog::save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    setMinimumWidth(480);

    // 单价 is always derived: whatever is typed there is replaced at once.
    onKeyUp(m_fields.unitPrice, [this] { deriveLine(this, m_fields, LadderKind::Full); });
    onKeyUp(m_fields.priceWithTax, [this] {
        if (isNumeric(m_fields.priceWithTax->text()))
            deriveLine(this, m_fields, LadderKind::Full);
        else
            showInfo(this, kNotNumeric);
    });
    onKeyUp(m_fields.quantity, [this] {
        if (isNumeric(m_fields.quantity->text())) {
            deriveLine(this, m_fields, LadderKind::Full);
        } else {
            showInfo(this, kNotNumeric);
            m_fields.quantity->setFocus();
        }
    });

    // The list holds what it shows; the chosen record's prices and rate are read when it is chosen.
    const Result<QVector<Goods>> goods = m_catalogue.choices();
    if (!goods) {
        showDatabaseError(this, goods.error());
        return;
    }
    m_goods = *goods;
    QStringList entries;
    entries.reserve(m_goods.size());
    for (const Goods& g : m_goods)
        entries.append(goodsEntryText(g));
    m_entries->setStringList(entries);
    connect(m_name, &QComboBox::currentIndexChanged, this, &LineEntryDialog::showGoods);
    if (!m_goods.isEmpty()) {
        m_name->setCurrentIndex(0);
        showGoods(0);
    }
}

void LineEntryDialog::showGoods(int index) {
    if (index < 0 || index >= m_goods.size())
        return;
    // 数量, 金额 and 税额 stay as they are; the catalogue's price without tax shows in 单价 until
    // the next derivation.
    const Result<std::optional<Goods>> chosen = m_catalogue.byId(m_goods.at(index).id);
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
    if (m_fields.priceWithTax->text().isEmpty()) {
        showInfo(this, QStringLiteral("含税单价不能为空！"));
        return;
    }
    if (m_fields.unitPrice->text().isEmpty()) {
        showInfo(this, QStringLiteral("单价不能为空！"));
        return;
    }
    // Derived once more, so the stored 单价, 金额 and 税额 always follow the stored 含税单价.
    if (!deriveLine(this, m_fields, LadderKind::Full))
        return;
    const std::optional<QString> total =
        hemlun::lineTotalWithTax(m_fields.priceWithTax->text(), m_fields.quantity->text());
    if (!total) {
        showInfo(this, kNotNumeric);
        return;
    }

    InvoiceLine line;
    line.invoiceNumber = m_invoiceField->text();
    // The catalogue's name, whole: the choice is by position, so a name holding "{" is kept too.
    const int chosen = m_name->currentIndex();
    line.goodsName = chosen >= 0 && chosen < m_goods.size() ? m_goods.at(chosen).name : QString();
    copyFieldsInto(m_fields, line);
    line.totalWithTax = *total;
    const Result<qint64> id = m_store.addLine(line);
    if (!id) {
        showDatabaseError(this, id.error());
        return;
    }
    m_storedLineId = *id;
    showInfo(this, QStringLiteral("开出商品明细添加成功！"));
    accept();
}
