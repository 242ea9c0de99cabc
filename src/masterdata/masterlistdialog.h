#pragma once

#include "base/result.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QPushButton;
class QTreeView;
class RowTableModel;

// What the buyer, seller and goods list windows share: the list `ListView1` whose first column is
// the record's ID, and the buttons 新增, 修改 and 删除 with the add/edit window behind them. 修改 and
// a double-click edit the selected row; with no row selected they do nothing, so an edit can never
// be saved without a key.
class MasterListDialog : public QDialog {
    Q_OBJECT
public:
    QTreeView* list() const { return m_list; }

protected:
    // `buttons` names the buttons in the order they stand: 新增, 修改, 删除 and the import button.
    MasterListDialog(const QString& title, const QStringList& headers, const QList<int>& columnWidths,
                     const QStringList& buttons, const QString& importButton, QWidget* parent);

    RowTableModel* model() const { return m_model; }
    // Fills the list, shown with blanks trimmed, and selects its first row.
    void showRows(const QVector<QStringList>& rows);
    // Appends a row added by the edit window and selects it.
    void showAddedRow(const QStringList& row);
    // The row that is current and selected, if any.
    std::optional<int> selectedRow() const;

    // Opens the add/edit window: for a new record when `row` is empty, else for that list row.
    virtual void openEditor(std::optional<int> row) = 0;
    virtual QString deleteQuestion(const QString& id) const = 0;
    virtual Status removeRecord(qint64 id) = 0;

private:
    void addRecord();
    void modifyRecord();
    void deleteRecord();
    void selectFirstRow();
    QPushButton* makeButton(const QString& name);

    RowTableModel* m_model;
    QTreeView* m_list;
};
