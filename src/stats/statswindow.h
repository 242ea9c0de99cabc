#pragma once

#include "stats/statstable.h"
#include "store/connection.h"

#include <QDate>
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QPageLayout>
#include <memory>

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPrinter;
class QProgressBar;
class QueryStop;
class QPushButton;
class QStandardItemModel;
class QTableView;

struct StatsWindowSetup {
    QDate today = QDate::currentDate(); // the presets 本月 … 上年 count from it
    QString saveFolder;                 // where the file choosers start
};

// The sales figures of the issued invoices by month and rate, quarter, year, buyer or goods, or as
// the VAT-return summary, for a date range and a seller, as a table and a chart. The figures are
// summed on a worker thread over a connection of its own, so the window stays responsive on a large
// database.
class StatsWindow : public QDialog { // 统计分析
    Q_OBJECT

public:
    StatsWindow(const Database& db, StatsWindowSetup setup, QWidget* parent = nullptr);
    ~StatsWindow() override;

    // Sums again with the choices on screen; the table follows when the worker is done.
    void query();
    // Whether a table is being summed; 取消 stops it and leaves the table empty.
    bool isBusy() const;
    // The table on screen (empty until the first result has arrived).
    const StatsTable& table() const { return m_table; }
    // The table with its chart below, on the pages of `printer`.
    void printTo(QPrinter* printer) const;
    // The chart as a PNG picture.
    bool saveChart(const QString& path) const;

signals:
    void tableShown();

private:
    void buildControls();
    void presetChosen();
    void showBusy(bool busy);
    void cancel();
    StatsFilter filter() const;
    void showResult();
    void showTable();
    void exportWorkbook();
    void saveChartAs();
    void print();
    // 导出PDF in the print preview: the pages into a file the operator names.
    void exportPdf(QWidget* parent) const;
    QImage chartForPaper() const;
    QPageLayout::Orientation paperOrientation() const;

    ConnectionDescription m_where; // the worker opens a connection of its own there
    StatsWindowSetup m_setup;
    StatsTable m_table;
    int m_generation = 0;
    bool m_pending = false;
    std::shared_ptr<QueryStop> m_stop; // of the request running or last run
    QFutureWatcher<Result<StatsTable>> m_watcher;

    QComboBox* m_grouping = nullptr;
    QComboBox* m_period = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_seller = nullptr;
    QComboBox* m_kind = nullptr; // 票种, or both
    QPushButton* m_export = nullptr;
    QPushButton* m_saveChart = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_status = nullptr;
    QTableView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    QChartView* m_chart = nullptr;
};
