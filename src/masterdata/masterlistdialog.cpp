#include "masterdata/masterlistdialog.h"

#include "masterdata/rowtablemodel.h"
#include "ui/dialogs.h"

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
    return QStringLiteral("导入&R");
}
} // namespace

MasterListDialog::MasterListDialog(const QString& title, const QStringList& headers,
                                   const QList<int>& columnWidths, const QStringList& buttons,
                                   const QString& importButton, QWidget* parent)
    : QDialog(parent), m_model(new RowTableModel(headers, this)), m_list(new QTreeView) {
    setObjectName(title);
    setWindowTitle(title);

    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // keeps ten thousand rows quick to show and scroll
    m_list->setAllColumnsShowFocus(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    for (int i = 0; i < columnWidths.size(); ++i)
        m_list->setColumnWidth(i, columnWidths.at(i));
    connect(m_list, &QTreeView::doubleClicked, this, &MasterListDialog::modifyRecord);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (const QString& name : buttons) {
        QPushButton* button = makeButton(name);
        buttonRow->addWidget(button);
        if (name == importButton) {
            button->setEnabled(false);
            button->setToolTip(QStringLiteral("表格导入尚未提供"));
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
    button->setAutoDefault(false);
    return button;
}

void MasterListDialog::showRows(const QVector<QStringList>& rows) {
    m_model->setRows(rows);
    selectFirstRow();
}

void MasterListDialog::showAddedRow(const QStringList& row) {
    m_model->appendRow(row);
    const QModelIndex last = m_model->index(m_model->rowCount() - 1, 0);
    m_list->setCurrentIndex(last);
    m_list->scrollTo(last);
}

std::optional<int> MasterListDialog::selectedRow() const {
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    if (!current.isValid() || !m_list->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    return current.row();
}

void MasterListDialog::selectFirstRow() {
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex first = m_model->index(0, 0);
    m_list->setCurrentIndex(first);
    m_list->scrollTo(first);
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
    const QString id = m_model->row(*row).value(0);
    if (Dialogs::current().question(this, Dialogs::Icon::None, kAppTitle, deleteQuestion(id))) {
        if (const Status removed = removeRecord(id.toLongLong()); !removed)
            showDatabaseError(this, removed.error());
        else
            m_model->removeRowAt(*row);
    }
    selectFirstRow();
}
