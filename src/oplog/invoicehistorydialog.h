#pragma once

#include <QDialog>

class Database;
class QTreeWidget;

// The history of one invoice from the log: who made it, each change, each print, each voiding,
// oldest first.
class InvoiceHistoryDialog : public QDialog { // 操作记录
    Q_OBJECT
public:
    InvoiceHistoryDialog(const Database& db, const QString& number, QWidget* parent = nullptr);

    // Reads the rows; false (the operator told why) when the log cannot be read.
    bool load();

private:
    const Database& m_db;
    QString m_number;
    QTreeWidget* m_rows;
};
