// Shell services: 帮助文档, the two tutorials, 使用协议, 在线反馈 and 更新明细; later the tray icon
// (minimizing hides the window into the tray, closing removes the icon: hook them into
// changeEvent/closeEvent through this subsystem's own class, not into the form).
//
// Not yet built: the entries stay disabled.
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireShell() {
    for (QAction* later : {m_menus.help, m_menus.newInvoiceTutorial, m_menus.templateTutorial,
                           m_menus.agreement, m_menus.feedback, m_menus.updateNotes})
        later->setEnabled(false);
}
