// Operator accounts: 用户管理 opens the user list window; it changes nothing the form shows.
#include "users/userlistdialog.h"
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireUsers() {
    connect(m_menus.userManagement, &QAction::triggered, this, [this] {
        UserListDialog users(m_db, this);
        users.exec();
    });
}
