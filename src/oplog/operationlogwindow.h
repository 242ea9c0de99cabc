#pragma once

#include "store/logstore.h"

#include <QDialog>
#include <QFutureWatcher>
#include <memory>

class Database;
class PagedTableModelBase;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTreeView;
class QueryStop;
template <typename Store, typename Record> class StoreSource;

// The log of who did what, newest first, narrowed by period, account, action and 发票号. The list
// reads its first screen at once and pages by key as it scrolls; its count comes apart, from a
// worker's connection, so a log of a million rows opens as fast as a short one.
class OperationLogWindow : public QDialog { // 操作日志
    Q_OBJECT
public:
    explicit OperationLogWindow(const Database& db, QWidget* parent = nullptr);
    ~OperationLogWindow() override;

    // The conditions the filters show.
    LogStore::Filter filter() const;
    // Lists the rows anew under the filters (查询).
    void query();

private:
    void countApart(int reading);

    const Database& m_db;
    QCheckBox* m_byDate;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_account;
    QComboBox* m_action;
    QLineEdit* m_number;
    QTreeView* m_list;
    QLabel* m_summary;
    StoreSource<LogStore, LogEntry>* m_source = nullptr; // owned by the model
    PagedTableModelBase* m_model = nullptr;
    QFutureWatcher<Result<qint64>> m_counting;
    std::shared_ptr<QueryStop> m_countingStop;
    int m_readings = 0;
};
