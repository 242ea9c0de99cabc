// Data exchange: the 数据备份 menu sets the tip "可导出数据和模板备份方便软件升级" and opens the backup
// and restore window; after a restore the form reloads. The import windows are opened from the list
// windows they fill, not from here.
#include "exchange/backupdialog.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"
#include "workbench/tipspanel.h"

#include <QAction>

void MainWindow::wireExchange() {
    connect(m_menus.backup, &QAction::triggered, this, [this] {
        m_form->tips().setHint(QStringLiteral("可导出数据和模板备份方便软件升级"));
        BackupDialog window(m_db, m_setup.dataFolder, m_setup.releaseText, this);
        window.exec();
        if (window.restored())
            m_form->reload();
    });
}
