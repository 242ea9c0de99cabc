// Template editing: the five entries of the print menu open the template editor on one template
// file of the form's template folder (TempSaveUrl), with the tip the entry names.
//
// Not yet built: the entries stay disabled. The editor window belongs in printing/, its designer
// widgets in report/; connect each entry here to that window.
#include "workbench/mainwindow.h"

#include <QAction>

void MainWindow::wireTemplateEditor() {
    for (QAction* edit : m_menus.templateEdits)
        edit->setEnabled(false);
}
