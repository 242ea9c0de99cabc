// The goods lines of the shown invoice: adding, opening for edit and deleting.
#include "workbench/mainwindow.h"

#include "pricing/lineeditdialog.h"
#include "pricing/lineentrydialog.h"
#include "store/invoicestore.h"
#include "ui/dialogs.h"
#include "workbench/linerows.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kSaveNewFirst = QStringLiteral("请先保存新增发票的数据，再添加商品信息！");
}

std::optional<InvoiceLine> MainWindow::selectedLine() const {
    const QTreeWidgetItem* row = m_ui.lines->currentItem();
    if (!row || !row->isSelected())
        return std::nullopt;
    return lineFromRow(*row);
}

void MainWindow::addLine() {
    setHint(QStringLiteral("先在商品库中添加商品\n\n然后再添加商品明细，请勿直接修改"));
    // Lines belong to a stored invoice; with none on screen they would belong to nothing.
    if (m_shownNumber.isEmpty()) {
        tell(kSaveNewFirst);
        return;
    }
    LineEntryDialog entry(m_db, m_shownNumber, this);
    openThenReload(entry);
}

void MainWindow::linesDoubleClicked() {
    if (!m_ui.newInvoice->isEnabled() || m_shownNumber.isEmpty()) {
        tell(kSaveNewFirst);
        return;
    }
    if (m_ui.lines->topLevelItemCount() > 0) {
        LineEditDialog edit(m_db, selectedLine(), this);
        openThenReload(edit);
    } else {
        LineEntryDialog entry(m_db, m_shownNumber, this);
        openThenReload(entry);
    }
}

void MainWindow::deleteSelectedLine() {
    if (const std::optional<InvoiceLine> line = selectedLine()) {
        if (ask(QStringLiteral("确认删除第[") + QString::number(line->id) +
                QStringLiteral("]条开出信息明细吗?"))) {
            // The totals of the invoice the line belongs to are rewritten in the same transaction.
            if (Status s = InvoiceStore(m_db).deleteLine(line->id, line->invoiceNumber); !s)
                showDatabaseError(this, s.error() + QStringLiteral("\n明细未删除。"));
        }
    }
    reload();
}
