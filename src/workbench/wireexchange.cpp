// Data exchange: the 数据备份 menu sets the tip "可导出数据和模板备份方便软件升级" and opens the backup
// and restore window; after a restore the form reloads. The import windows are opened from the list
// windows they fill, not from here.
//
// Not yet built: the entry stays disabled.
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireExchange() {
    m_menus.backup->setEnabled(false);
}
