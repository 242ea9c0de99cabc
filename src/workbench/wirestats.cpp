/*
 * Gives the 基本信息 menu its statistics entry; each trigger builds a fresh modal statistics window
 * that saves into the user's documents folder.
 */
#include "workbench/wirestats.h"

#include "stats/statswindow.h"
#include "ui/rememberedsize.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

void wireStatistics(QMainWindow* window, const Database& db, const QString& dataFolder) {
    QMenu* basic = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuBasic"));
    // When the menu bar has no menu named menuBasic, nothing is added and the window cannot be
    // opened.
    if (!basic)
        return;
    QAction* entry = basic->addAction(QStringLiteral("统计分析"));
    entry->setObjectName(QStringLiteral("statistics"));
    QObject::connect(entry, &QAction::triggered, window, [window, &db, dataFolder] {
        StatsWindowSetup setup;
        setup.saveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        StatsWindow statistics(db, setup, window);
        RememberedSize::attach(&statistics, QDir(dataFolder).filePath(QStringLiteral("hemlun.ini")),
                               QStringLiteral("window/statisticsSize"));
        statistics.exec();
    });
}
