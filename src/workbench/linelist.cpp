// The goods lines of the shown invoice: adding, opening for edit and deleting.
#include "workbench/invoiceform.h"

#include "pricing/lineeditdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/invoicestore.h"
#include "ui/dialogs.h"
#include "workbench/linerows.h"
#include "workbench/tipspanel.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kSaveNewFirst = QStringLiteral("请先保存新增发票的数据，再添加商品信息！");
}

std::optional<InvoiceLine> InvoiceForm::selectedLine() const {
    QTreeWidgetItem* row = m_ui.lines->currentItem();
    const int index = row ? m_ui.lines->indexOfTopLevelItem(row) : -1;
    if (!row || !row->isSelected() || index < 0 || index >= m_document.invoice().lines.size())
        return std::nullopt;
    InvoiceLine line = lineAsListed(m_document.invoice().lines[index]);
    // The line belongs to the invoice on screen, under its number as stored: a trimmed number
    // would rewrite the totals of no invoice.
    line.invoiceNumber = m_document.stored().number;
    return line;
}

void InvoiceForm::addLine() {
    tips().setHint(QStringLiteral("先在商品库中添加商品\n\n然后再添加商品明细，请勿直接修改"));
    // Lines belong to a stored invoice; with none on screen they would belong to nothing.
    if (!m_document.hasStoredInvoice()) {
        tell(kSaveNewFirst);
        return;
    }
    if (refuseIfVoided(QStringLiteral("添加商品明细")))
        return;
    LineEntryDialog entry(m_db, m_document.stored().number, this);
    openThenReload(entry);
}

void InvoiceForm::linesDoubleClicked() {
    if (m_document.isAddingNew() || !m_document.hasStoredInvoice()) {
        tell(kSaveNewFirst);
        return;
    }
    if (refuseIfVoided(QStringLiteral("修改商品明细")))
        return;
    if (!m_document.invoice().lines.isEmpty()) {
        LineEditDialog edit(m_db, selectedLine(), this);
        edit.checkInvoiceVersion(m_document.stored().rowVersion);
        openThenReload(edit);
    } else {
        LineEntryDialog entry(m_db, m_document.stored().number, this);
        openThenReload(entry);
    }
}

void InvoiceForm::deleteSelectedLine() {
    if (refuseIfVoided(QStringLiteral("删除商品明细")))
        return;
    if (const std::optional<InvoiceLine> line = selectedLine()) {
        // The row as the operator counts it in the list, not the line's key.
        const int row = m_ui.lines->indexOfTopLevelItem(m_ui.lines->currentItem()) + 1;
        const QString question =
            QStringLiteral("确认删除第[") + QString::number(row) + QStringLiteral("]条开出信息明细吗?");
        if (askDestructive(question)) {
            // The totals of the invoice the line belongs to are rewritten in the same transaction,
            // only while the invoice is as shown; changed elsewhere since, the operator is asked again.
            InvoiceStore store(m_db);
            // The line as stored, for 撤销删除.
            std::optional<InvoiceLine> stored;
            const Result<QVector<InvoiceLine>> before = store.lines(line->invoiceNumber);
            for (const InvoiceLine& l : before.value()) {
                if (l.id == line->id)
                    stored = l;
            }
            Status s = store.deleteLine(line->id, line->invoiceNumber, m_document.stored().rowVersion);
            if (s.is(ErrorKind::Conflict) && askDestructive(s.error() + QStringLiteral("，") + question))
                s = store.deleteLine(line->id, line->invoiceNumber);
            if (s && stored)
                keepForUndo(std::nullopt, stored);
            if (s.is(ErrorKind::NotFound))
                tell(s.error());
            else if (!s && !s.is(ErrorKind::Conflict))
                showDatabaseError(this, s.error() + QStringLiteral("\n明细未删除。"));
        }
    }
    reload();
}
