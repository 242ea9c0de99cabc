#include "workbench/wirestats.h"

#include "stats/statswindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

void wireStatistics(QMainWindow* window, const Database& db) {
    QMenu* basic = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuBasic"));
    if (!basic)
        return;
    QAction* entry = basic->addAction(QStringLiteral("统计分析"));
    entry->setObjectName(QStringLiteral("statistics"));
    QObject::connect(entry, &QAction::triggered, window, [window, &db] {
        StatsWindowSetup setup;
        setup.saveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        StatsWindow statistics(db, setup, window);
        statistics.exec();
    });
}
