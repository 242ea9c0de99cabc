// Lines edited in the list itself: 数量, 含税单价 and 税率 typed into their cells (F2, or a click
// on the selected row), the other amounts derived and checked as the line window does; Esc leaves
// the cell as it was.
#include "workbench/invoiceform.h"

#include "pricing/linederivation.h"
#include "pricing/linefields.h"
#include "ui/dialogs.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

enum LineColumn { kQuantity = 5, kPriceWithTax = 6, kRate = 9 };

// The line window's rules: the amounts follow the price with tax as the edit window derives them.
constexpr hemlun::LadderKind kLadder = hemlun::LadderKind::NoFiveDigitRow;

// Editors for the cells a clerk types; the others stay as the line window writes them.
class TypedCellsOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int c = index.column();
        if (c != kQuantity && c != kPriceWithTax && c != kRate)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

} // namespace

void InvoiceForm::allowCellEdits() {
    m_ui.lines->setItemDelegate(new TypedCellsOnly(m_ui.lines));
    m_ui.lines->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(m_ui.lines, &QTreeWidget::itemChanged, this, &InvoiceForm::editLineCell);
}

void InvoiceForm::editLineCell(QTreeWidgetItem* item, int column) {
    // Stored once the editor has let go of the item: storing shows the list anew.
    const int row = m_ui.lines->indexOfTopLevelItem(item);
    const QString typed = item->text(column).trimmed();
    QMetaObject::invokeMethod(
        this, [this, row, column, typed] { storeLineCell(row, column, typed); }, Qt::QueuedConnection);
}

void InvoiceForm::storeLineCell(int row, int column, const QString& typed) {
    if (row < 0 || row >= m_document.invoice().lines.size() || !m_document.hasStoredInvoice())
        return;
    if (refuseIfVoided(QStringLiteral("修改商品明细"))) {
        showLines(); // the cell shows the stored value again
        return;
    }
    InvoiceLine line = m_document.invoice().lines[row];
    line.invoiceNumber = m_document.stored().number;
    QString* field = column == kQuantity       ? &line.quantity
                     : column == kPriceWithTax ? &line.unitPriceWithTax
                     : column == kRate         ? &line.taxRate
                                               : nullptr;
    if (!field || *field == typed)
        return;
    *field = typed;
    const auto refuse = [this](const QString& why) {
        tell(why);
        reload(); // the cell as stored
    };
    if (line.unitPriceWithTax.isEmpty())
        return refuse(QStringLiteral("含税单价不能为空！"));
    const hemlun::LineDerivation derived =
        hemlun::deriveLineAmounts({line.unitPriceWithTax, line.taxRate, line.quantity}, kLadder);
    const std::optional<QString> total = hemlun::lineTotalWithTaxFixed(line.unitPriceWithTax, line.quantity);
    if (!derived.ok() || !total)
        return refuse(kNotNumeric);
    line.unitPrice = derived.values.unitPrice;
    line.amount = derived.values.amount;
    line.tax = derived.values.tax;
    line.totalWithTax = *total;
    const Status s = InvoiceStore(m_db).updateLine(line, line.invoiceNumber, m_document.stored().rowVersion);
    if (!s && (s.is(ErrorKind::Conflict) || s.is(ErrorKind::NotFound)))
        tell(s.error());
    else if (!s)
        showDatabaseError(this, s.error() + QStringLiteral("\n明细未修改。"));
    reload();
    if (row < m_ui.lines->topLevelItemCount())
        m_ui.lines->setCurrentItem(m_ui.lines->topLevelItem(row), column);
}
