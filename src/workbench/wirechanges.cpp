// Changes made elsewhere (another workstation on the server, a command beside this window): the
// invoice on screen is read anew within two seconds, unless the operator has typed into it; the
// windows opened from here follow on their own.
#include "store/changewatch.h"
#include "ui/refreshwhenfree.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

void MainWindow::wireChanges() {
    auto* refresh = new RefreshWhenFree(this, [this] { m_form->showChangesElsewhere(); });
    connect(new ChangeWatch(m_db, this), &ChangeWatch::changedElsewhere, refresh, &RefreshWhenFree::request);
}
