#pragma once

#include <QDialog>

class GoodsPriceTarget;
class QLineEdit;
class QPushButton;

class ReverseCalculatorDialog : public QDialog { // 反推计算器
    Q_OBJECT
public:
    // Unit prices from an invoice's total and its quantity. 确认 hands them to `target`; without a
    // target (opened from the main window's menu) there is nowhere to put them and 确认 is disabled.
    explicit ReverseCalculatorDialog(QWidget* parent = nullptr, GoodsPriceTarget* target = nullptr);

private:
    void quantityChanged();
    void totalChanged();
    void refuse(QLineEdit* field);
    void recalculate();
    void clearResults();
    void confirm();
    void reset();

    GoodsPriceTarget* m_target;
    QLineEdit* m_total;
    QLineEdit* m_quantity;
    QLineEdit* m_priceWithTax;
    QLineEdit* m_priceNet;
};
