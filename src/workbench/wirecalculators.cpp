// The two calculators of the 帮助工具 menu: they read and change nothing stored.
#include "pricing/reversecalculatordialog.h"
#include "pricing/taxratecalculatordialog.h"
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireCalculators() {
    connect(m_menus.taxRateCalculator, &QAction::triggered, this, [this] {
        TaxRateCalculatorDialog calculator(this);
        calculator.exec();
    });
    connect(m_menus.reverseCalculator, &QAction::triggered, this, [this] {
        ReverseCalculatorDialog calculator(this);
        calculator.exec();
    });
}
