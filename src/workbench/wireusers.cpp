// Operator accounts: 用户管理 opens the user list window; it changes nothing the form shows.
//
// Not yet built: the entry stays disabled.
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireUsers() {
    m_menus.userManagement->setEnabled(false);
}
