/*
 * Builds the shared list window: a single-selection, read-only row list and a row of buttons whose
 * names decide what they run. showModel hands the window its paged model, reads it, and connects a
 * ChangeWatch on the database to a RefreshWhenFree that refreshes the model. Add, edit and delete
 * go through the subclass's openEditor, deleteQuestion and removeRecord, and selectedRow gives the
 * row they act on.
 */
#include "masterdata/masterlistdialog.h"

#include "store/changewatch.h"
#include "ui/dialogs.h"
#include "ui/pagedtablemodel.h"
#include "ui/refreshwhenfree.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
QString captionOf(const QString& name) {
    if (name == u"新增")
        return QStringLiteral("新增&N");
    if (name == u"修改")
        return QStringLiteral("修改&E");
    if (name == u"删除")
        return QStringLiteral("删除&D");
    // Any other name gets the import caption.
    return QStringLiteral("导入&R");
}
} // namespace

MasterListDialog::MasterListDialog(const QString& title, const QList<int>& columnWidths,
                                   const QStringList& buttons, const QString& importButton, QWidget* parent)
    : QDialog(parent), m_list(new QTreeView), m_columnWidths(columnWidths) {
    setObjectName(title);
    setWindowTitle(title);

    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setAccessibleName(title + QStringLiteral("列表"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // keeps ten thousand rows quick to show and scroll
    m_list->setAllColumnsShowFocus(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    connect(m_list, &QTreeView::doubleClicked, this, &MasterListDialog::modifyRecord);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (const QString& name : buttons) {
        QPushButton* button = makeButton(name);
        buttonRow->addWidget(button);
        // The import name is checked first, so a button named as the import button is never also
        // wired to add, edit or delete; a name matching none of the four gets no handler.
        if (name == importButton) {
            m_importButton = button;
            button->setEnabled(false);
            connect(button, &QPushButton::clicked, this, &MasterListDialog::importRecords);
        } else if (name == u"新增") {
            connect(button, &QPushButton::clicked, this, &MasterListDialog::addRecord);
        } else if (name == u"修改") {
            connect(button, &QPushButton::clicked, this, &MasterListDialog::modifyRecord);
        } else if (name == u"删除") {
            connect(button, &QPushButton::clicked, this, &MasterListDialog::deleteRecord);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttonRow);
    resize(820, 480);
}

QPushButton* MasterListDialog::makeButton(const QString& name) {
    auto* button = new QPushButton(captionOf(name));
    button->setObjectName(name);
    // Not auto-default, so a focused button does not become the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

void MasterListDialog::showModel(PagedTableModelBase* model, const Database& db) {
    // From here the window owns the model and deletes it along with itself.
    model->setParent(this);
    m_model = model;
    connect(model, &PagedTableModelBase::readFailed, this,
            [this](const QString& reason) { showDatabaseError(this, reason); });
    const Status read = model->reload();
    m_list->setModel(model);
    // Widths are set after setModel, once the header has the model's columns.
    for (int i = 0; i < m_columnWidths.size(); ++i)
        m_list->setColumnWidth(i, m_columnWidths.at(i));
    // No sort indicator: the rows come in order of entry until a header is clicked.
    m_list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's column, so the indicator is cleared first.
    m_list->setSortingEnabled(true);
    if (!read)
        showDatabaseError(this, read.error());
    selectRow(0);

    auto* refresh = new RefreshWhenFree(this, [this] {
        if (const Status read = m_model->refresh(); !read)
            showDatabaseError(this, read.error());
    });
    connect(new ChangeWatch(db, this), &ChangeWatch::changedElsewhere, refresh, &RefreshWhenFree::request);
}

void MasterListDialog::setImporter(Importer importer) {
    m_importer = std::move(importer);
    // An empty importer disables the button again.
    if (m_importButton)
        m_importButton->setEnabled(bool(m_importer));
}

void MasterListDialog::importRecords() {
    // Nothing is reread when the importer reports that it wrote nothing.
    if (!m_importer || !m_importer(this) || !m_model)
        return;
    if (const Status read = m_model->reload(); !read)
        showDatabaseError(this, read.error());
    selectRow(0);
}

void MasterListDialog::selectLastRow() {
    // With no rows this asks for row -1, which selectRow ignores.
    selectRow(m_model->rowCount() - 1);
}

std::optional<int> MasterListDialog::selectedRow() const {
    if (!m_list->selectionModel())
        return std::nullopt;
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    // A current index alone is not enough, because it can rest on a row that is not selected.
    if (!current.isValid() || !m_list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    return current.row();
}

void MasterListDialog::selectRow(int row) {
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex at = m_model->index(row, 0);
    m_list->setCurrentIndex(at);
    m_list->scrollTo(at);
}

void MasterListDialog::addRecord() {
    openEditor(std::nullopt);
}

void MasterListDialog::modifyRecord() {
    if (const std::optional<int> row = selectedRow())
        openEditor(row);
}

void MasterListDialog::deleteRecord() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    // The key is read before the question opens, from the row selected now.
    const qint64 id = m_model->keyAt(*row);
    // Enter keeps the record: only a deliberate 是 deletes.
    if (Dialogs::current().question(this, Dialogs::Icon::None, kAppTitle, deleteQuestion(id),
                                    Dialogs::Default::No)) {
        // On failure the row stays in the list; only a store delete that succeeded removes it from
        // the model.
        if (const Status removed = removeRecord(id); !removed)
            showDatabaseError(this, removed.error());
        else
            m_model->removeAt(*row);
    }
    // Whatever the answer, the selection returns to the first row.
    selectRow(0);
}
