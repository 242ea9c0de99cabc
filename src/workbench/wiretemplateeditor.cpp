// Template editing: the five entries of the print menu open the template editor on one template
// file of the form's template folder, after writing the editing tip. Saved changes
// show at the next preview or print, which loads the file anew.
#include "printing/printactions.h"
#include "printing/templatechoice.h"
#include "printing/templateeditorwindow.h"
#include "printing/templatefolders.h"
#include "shell/linkopener.h"
#include "shell/weblinks.h"
#include "ui/dialogs.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"
#include "workbench/tipspanel.h"

#include <QAction>
#include <QDir>

void MainWindow::wireTemplateEditor() {
    // The entries follow the order of the folder's files: 84, 84t, 108, 108t, the sales list.
    const QStringList& files = printing::templateFiles();
    for (int i = 0; i < int(m_menus.templateEdits.size()); ++i) {
        connect(m_menus.templateEdits[i], &QAction::triggered, this, [this, file = files.at(i)] {
            m_form->tips().setHint(printing::templateEditTip());
            const Result<QString> folder =
                templatefolders::folderPath(m_setup.dataFolder, m_form->templateFolder());
            const Result<QString> path = folder ? printing::templatePath(*folder, file) : folder;
            if (!path) {
                showInfo(this, path.error());
                return;
            }
            printing::TemplateEditorWindow editor(*path, this);
            const QString iniPath = QDir(m_setup.dataFolder).filePath(QStringLiteral("hemlun.ini"));
            editor.setTutorialAvailable(!WebLinks::read(iniPath).templateTutorial.trimmed().isEmpty());
            connect(&editor, &printing::TemplateEditorWindow::tutorialRequested, &editor,
                    [iniPath] { openAddress(WebLinks::read(iniPath).templateTutorial); });
            editor.setTestPrintHooks({[this] { return m_form->printData(); }, m_print->presentPreview()});
            editor.exec();
        });
    }
}
