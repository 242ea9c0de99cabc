#pragma once

#include "base/result.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class PagedTableModelBase;
class QPushButton;
class QTreeView;

// What the buyer, seller and goods list windows share: the list `ListView1` on a paged table model
// of the records (the first column shows the record's ID; the ID itself is the record's typed key),
// and the buttons 新增, 修改 and 删除 with the add/edit window behind them. 修改 and a double-click
// edit the selected row; with no row selected they do nothing, so an edit can never be saved without
// a key. A click on a column header sorts the list by that column.
class MasterListDialog : public QDialog {
    Q_OBJECT
public:
    QTreeView* list() const { return m_list; }

    // Opens the workbook import for this list; true when it wrote something, and the list is then
    // read again. Until one is set the import button stays disabled.
    using Importer = std::function<bool(QWidget* parent)>;
    void setImporter(Importer importer);

protected:
    // `buttons` names the buttons in the order they stand: 新增, 修改, 删除 and the import button.
    MasterListDialog(const QString& title, const QList<int>& columnWidths, const QStringList& buttons,
                     const QString& importButton, QWidget* parent);

    // Shows the records of `model` (owned by this window from now on) and selects the first row; a
    // failed read is reported and leaves the list empty. What others change in `db` meanwhile shows
    // within two seconds, the selection kept on its record.
    void showModel(PagedTableModelBase* model, const Database& db);
    // Selects the last row, as after adding a record.
    void selectLastRow();
    // The row that is current and selected, if any.
    std::optional<int> selectedRow() const;

    // Opens the add/edit window: for a new record when `row` is empty, else for that list row.
    virtual void openEditor(std::optional<int> row) = 0;
    virtual QString deleteQuestion(qint64 id) const = 0;
    virtual Status removeRecord(qint64 id) = 0;

private:
    void addRecord();
    void modifyRecord();
    void deleteRecord();
    void selectRow(int row);
    void importRecords();
    QPushButton* makeButton(const QString& name);

    PagedTableModelBase* m_model = nullptr;
    QTreeView* m_list;
    QList<int> m_columnWidths;
    QPushButton* m_importButton = nullptr;
    Importer m_importer;
};
