#pragma once

#include "store/invoicequery.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;
template <typename Record, typename Column> class PagedTableModel;
template <typename Store, typename Record> class StoreSource;

// What the browser needs from the window that opens it.
struct BrowserSetup {
    // The invoice on the main window has changes not saved: opening another one asks first.
    bool unsavedChanges = false;
    // Opens the invoice import; true when it wrote something, so the list is read again. Unset:
    // 导入 stays disabled.
    std::function<bool(QWidget* parent)> importInvoices;
    // Where 导出Excel… proposes to write.
    QString exportFolder;
};

// The saved invoices, narrowed by number, dates and buyer, with the lines of the selected one; opens
// an invoice, deletes one, exports the list. It never reaches into the main window: the opener
// reads invoiceToOpen() and deletedNumbers() when it has closed.
class IssuedInvoiceBrowser : public QDialog // 已开发票
{
    Q_OBJECT
public:
    IssuedInvoiceBrowser(const Database& db, BrowserSetup setup, QWidget* parent = nullptr);
    ~IssuedInvoiceBrowser() override;

    // The invoice the operator double-clicked, to be shown on the main window.
    const std::optional<QString>& invoiceToOpen() const { return m_invoiceToOpen; }
    // The numbers of the invoices deleted while the browser was open.
    const QStringList& deletedNumbers() const { return m_deleted; }

    // The conditions as the controls state them.
    InvoiceFilter filter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applyNumberCheck();
    void applyDateCheck();
    void runQuery();
    void listInvoices();
    void showSums();
    void selectFirstRow();
    void selectRow(int row);
    std::optional<int> selectedRow() const;
    void showLinesOfSelected();
    void showLines(const QString& number);
    void openSelected();
    void deleteSelected();
    void importInvoices();
    void exportInvoices();

    const Database& m_db;
    BrowserSetup m_setup;
    std::optional<QString> m_invoiceToOpen;
    QStringList m_deleted;

    QLineEdit* m_number = nullptr;
    QCheckBox* m_anyNumber = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_anyDate = nullptr;
    QLineEdit* m_buyer = nullptr;
    QPushButton* m_import = nullptr;
    QTreeView* m_invoices = nullptr;
    QLabel* m_summary = nullptr;
    QTreeView* m_lines = nullptr;
    InvoiceFilter m_filter;                                       // the conditions of the last query
    StoreSource<InvoiceQuery, InvoiceHeader>* m_source = nullptr; // owned by the model
    PagedTableModel<InvoiceHeader, InvoiceColumn>* m_model = nullptr;
    QStandardItemModel* m_lineModel = nullptr;
};
