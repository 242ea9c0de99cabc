// Changes made elsewhere (another workstation on the server, a command beside this window): the
// invoice on screen is read anew within two seconds, unless the operator has typed into it; the
// windows opened from here follow on their own. A lost server is said in the status line until it
// is back; the form keeps what was typed, and a save after that works again.
#include "store/changewatch.h"
#include "ui/refreshwhenfree.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QStatusBar>

void MainWindow::wireChanges() {
    auto* watch = new ChangeWatch(m_db, this);
    auto* refresh = new RefreshWhenFree(this, [this] { m_form->showChangesElsewhere(); });
    connect(watch, &ChangeWatch::changedElsewhere, refresh, &RefreshWhenFree::request);
    // The status line appears only when there is something to say: the embedded file never has.
    connect(watch, &ChangeWatch::connectionLost, this, [this](const QString& reason) {
        statusBar()->showMessage(
            QStringLiteral("与数据库服务器的连接已断开，正在重新连接；已填写的内容保留在窗口中。"));
        statusBar()->setToolTip(reason);
    });
    connect(watch, &ChangeWatch::connectionBack, this, [this] {
        statusBar()->showMessage(QStringLiteral("已重新连接数据库服务器。"), 5000);
        statusBar()->setToolTip(QString());
    });
}
