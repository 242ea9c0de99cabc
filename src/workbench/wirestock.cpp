/*
 * Appends 发票领用存 to the 基本信息 menu; each trigger opens a fresh modal stock window, its size kept
 * under window/stockSize.
 */
#include "workbench/wirestock.h"

#include "stock/stockwindow.h"
#include "ui/rememberedsize.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

void wireStock(QMainWindow* window, const Database& db, const QString& dataFolder) {
    QMenu* basic = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuBasic"));
    if (!basic)
        return;
    QAction* entry = basic->addAction(QStringLiteral("发票领用存"));
    entry->setObjectName(QStringLiteral("stockledger"));
    // The database is captured by reference, so it must outlive the main window.
    QObject::connect(entry, &QAction::triggered, window, [window, &db, dataFolder] {
        StockWindow stock(db, window);
        RememberedSize::attach(&stock, QDir(dataFolder).filePath(QStringLiteral("hemlun.ini")),
                               QStringLiteral("window/stockSize"));
        stock.exec();
    });
}
