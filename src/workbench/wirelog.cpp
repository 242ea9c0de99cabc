/*
 * Connects two history views to the main window: the form's history request opens that invoice's
 * history dialog, shown only when load() succeeds, and an 操作日志 entry appended to the 基本信息 menu
 * opens the operation log modally, its size kept under window/operationLogSize.
 */
#include "workbench/wirelog.h"

#include "oplog/invoicehistorydialog.h"
#include "oplog/operationlogwindow.h"
#include "ui/rememberedsize.h"
#include "workbench/invoiceform.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

void wireLog(QMainWindow* window, InvoiceForm* form, const Database& db, const QString& dataFolder) {
    QObject::connect(form, &InvoiceForm::historyRequested, window, [window, &db](const QString& number) {
        InvoiceHistoryDialog history(db, number, window);
        if (history.load())
            history.exec();
    });
    QMenu* basic = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuBasic"));
    // Without a menu named menuBasic the log entry is not added, though the history request above
    // stays connected.
    if (!basic)
        return;
    QAction* entry = basic->addAction(QStringLiteral("操作日志"));
    entry->setObjectName(QStringLiteral("operationlog"));
    QObject::connect(entry, &QAction::triggered, window, [window, &db, dataFolder] {
        OperationLogWindow log(db, window);
        RememberedSize::attach(&log, QDir(dataFolder).filePath(QStringLiteral("hemlun.ini")),
                               QStringLiteral("window/operationLogSize"));
        log.exec();
    });
}
