#pragma once

#include <QDialog>

class Database;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

// 发票领用存: the rolls of stock received, a form to enter one more, and the month's account with
// its export. It reads and writes through the stock store; the account is the one `hemlun stock
// report` prints.
class StockWindow : public QDialog {
    Q_OBJECT
public:
    explicit StockWindow(const Database& db, QWidget* parent = nullptr);

private:
    void addRoll();
    void showRolls();
    void showReport();
    void exportReport();

    const Database& m_db;
    QLineEdit* m_code;
    QComboBox* m_kind;
    QLineEdit* m_first;
    QLineEdit* m_last;
    QDateEdit* m_received;
    QTableWidget* m_rolls;
    QDateEdit* m_month;
    QTableWidget* m_report;
};
