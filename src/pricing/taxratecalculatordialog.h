#pragma once

#include <QDialog>

class QLineEdit;

class TaxRateCalculatorDialog : public QDialog { // 税率计算器
    Q_OBJECT
public:
    // The price including tax of a price without tax, at the fixed rate of 17 percent.
    explicit TaxRateCalculatorDialog(QWidget* parent = nullptr);

private:
    void calculate();
    void copy();
    void reset();

    QLineEdit* m_priceNet;
    QLineEdit* m_priceWithTax;
};
