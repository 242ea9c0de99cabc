#pragma once

#include "check/finding.h"
#include "store/partystore.h"

#include <QDialog>
#include <QVector>

class Database;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// 数据检查: what the data check finds, by kind with counts. A double-click (or Enter) on a finding
// asks, by a signal, for its invoice in the main window or its party or goods in their edit
// windows. 导出 writes the list to a workbook; the two repairs run only after a question whose
// Enter answers 否, and write what they change to the repair log first.
class DataCheckWindow : public QDialog {
    Q_OBJECT
public:
    // `dataFolder` holds the repair log; `exportFolder` is where 导出 proposes the workbook. The
    // check runs at once.
    DataCheckWindow(const Database& db, QString dataFolder, QString exportFolder, QWidget* parent = nullptr);

    // Reads the database anew and lists what it finds.
    void runCheck();
    const QVector<datacheck::Finding>& findings() const { return m_findings; }

signals:
    void invoiceRequested(const QString& number);
    void partyRequested(PartyStore::Kind kind, qint64 id);
    void goodsRequested(qint64 id);
    // A repair changed the database: what other windows show may be out of date.
    void dataRepaired();

private:
    void showFindings();
    void openFinding(QTreeWidgetItem* item);
    void exportFindings();
    void repairTotals();
    void deleteOrphans();
    void normaliseDates();
    int count(datacheck::Kind kind) const;

    const Database& m_db;
    QString m_dataFolder;
    QString m_exportFolder;
    QVector<datacheck::Finding> m_findings;
    QLabel* m_summary;
    QTreeWidget* m_list;
    QPushButton* m_export;
    QPushButton* m_repairTotals;
    QPushButton* m_deleteOrphans;
    QPushButton* m_normaliseDates;
};
