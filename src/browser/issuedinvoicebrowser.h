#pragma once

#include "printing/printeraccess.h"
#include "store/invoicequery.h"

#include <QDate>
#include <QDialog>
#include <QFutureWatcher>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Database;
class InvoiceListSource;
class InvoiceSearchBox;
class QLabel;
class QueryStop;
class QPushButton;
class QStandardItemModel;
class QTreeView;
template <typename Record, typename Column> class PagedTableModel;

// What the browser needs from the window that opens it.
struct BrowserSetup {
    // The invoice on the main window has changes not saved: opening another one asks first.
    bool unsavedChanges = false;
    // Opens the invoice import; true when it wrote something, so the list is read again. Unset:
    // 导入 stays disabled.
    std::function<bool(QWidget* parent)> importInvoices;
    // Where 导出Excel… proposes to write.
    QString exportFolder;
    // The settings file (hemlun.ini) that keeps the list's column widths, order and sort between
    // openings; empty: each opening starts from the defaults.
    QString settingsFile;
    // The data folder, whose chosen template folder 打印所选发票 prints with; empty: the action is
    // disabled.
    QString dataFolder;
    // The printers 打印所选发票 prints on (the default one first); none: it offers a PDF.
    printing::PrinterAccess printers;
    // The day the named date ranges (本月 …) count from.
    QDate today = QDate::currentDate();
    // The account logged in, which a voiding made here is marked with.
    QString account;
};

// The saved invoices, narrowed by number, dates, buyer, seller and total, with the lines of the
// selected one; opens an invoice, deletes or voids one, sums and copies the selected rows, exports
// the list. It never reaches into the main window: the opener reads invoiceToOpen(), deletedNumbers()
// and voidedNumbers() when it has closed.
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
    // The invoices voided here.
    const QStringList& voidedNumbers() const { return m_voided; }

    // The conditions as the controls state them.
    InvoiceFilter filter() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void restoreColumns();
    void saveColumns() const;
    void runQuery();
    void listInvoices();
    // A reading of the list: under new conditions, or anew after changes made elsewhere.
    enum class Reading { New, Refresh };
    void sumApart(int reading, Reading kind = Reading::New);
    void showSums(const Result<InvoiceListSums>& sums, Reading kind);
    void showSelectionSums();
    void copySelectedRows();
    void printSelected();
    QVector<int> selectedRows() const;
    void selectFirstRow();
    void selectRow(int row);
    std::optional<int> selectedRow() const;
    void showLinesOfSelected();
    void showLines(const QString& number);
    void openSelected();
    void deleteSelected();
    void voidSelected();
    void importInvoices();
    void exportInvoices();

    const Database& m_db;
    BrowserSetup m_setup;
    std::optional<QString> m_invoiceToOpen;
    QStringList m_deleted;
    QStringList m_voided;

    InvoiceSearchBox* m_search = nullptr;
    QPushButton* m_import = nullptr;
    QTreeView* m_invoices = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_selectionSummary = nullptr;
    QTreeView* m_lines = nullptr;
    InvoiceFilter m_filter; // the conditions of the last query
    InvoiceListSums m_sums; // the sums of the listed invoices
    bool m_summed = false;  // m_sums are those of the list shown
    int m_readings = 0;     // the times the list was read: late sums of an older list are dropped
    // End or Ctrl+End was pressed before the count came: the last invoice is selected once it has.
    bool m_endWhenCounted = false;
    // The count and sums of the list, read apart on a connection of their own; stopped when the list
    // is read anew or the window closes.
    QFutureWatcher<Result<InvoiceListSums>> m_summing;
    std::shared_ptr<QueryStop> m_summingStop;
    InvoiceListSource* m_source = nullptr; // owned by the model
    PagedTableModel<InvoiceListRow, InvoiceColumn>* m_model = nullptr;
    QStandardItemModel* m_lineModel = nullptr;
};
