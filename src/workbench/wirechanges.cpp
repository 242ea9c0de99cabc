// Changes made elsewhere (another workstation on the server, a command beside this window): the
// invoice on screen is read anew within two seconds, unless the operator has typed into it; the
// windows opened from here follow on their own. A lost server is said in the status line until it
// is back; the form keeps what was typed, and a save after that works again.
#include "store/changewatch.h"
#include "store/serverwait.h"
#include "ui/refreshwhenfree.h"
#include "ui/serverwaitwindow.h"
#include "store/database.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"

#include <QLabel>
#include <QStatusBar>

void MainWindow::wireChanges() {
    // A statement the server is slow to answer shows the wait, with 取消, and the windows paint on.
    serverwait::install(&waitForServer);
    auto* watch = new ChangeWatch(m_db, this);
    auto* refresh = new RefreshWhenFree(this, [this] { m_form->showChangesElsewhere(); });
    connect(watch, &ChangeWatch::changedElsewhere, refresh, &RefreshWhenFree::request);
    // On a server the status line names it, for the operator to know where the data is kept; the
    // embedded file has no status line until there is something to say.
    if (const QString server = m_db.description().server(); !server.isEmpty()) {
        auto* where = new QLabel(QStringLiteral("服务器 ") + server);
        where->setObjectName(QStringLiteral("服务器"));
        statusBar()->addPermanentWidget(where);
    }
    // Passwords and invoices would cross the office network readable by anyone on it.
    if (m_db.inClearOverNetwork()) {
        auto* warning = new QLabel(QStringLiteral("警告：与服务器的连接未加密"));
        warning->setObjectName(QStringLiteral("连接未加密"));
        warning->setToolTip(QStringLiteral("密码和数据以明文经过网络。请在服务器上启用 TLS，并在 hemlun.ini 的 [database] 中设置 "
                                           "sslmode=verify-full 和 sslrootcert。"));
        statusBar()->addPermanentWidget(warning);
    }
    connect(watch, &ChangeWatch::connectionLost, this, [this](const QString& reason) {
        statusBar()->showMessage(
            QStringLiteral("与数据库服务器的连接已断开，正在重新连接；已填写的内容保留在窗口中。"));
        statusBar()->setToolTip(reason);
    });
    connect(watch, &ChangeWatch::connectionBack, this, [this] {
        statusBar()->showMessage(QStringLiteral("已重新连接数据库服务器。"), 5000);
        statusBar()->setToolTip(QString());
    });
    connect(watch, &ChangeWatch::serverSilent, this, [this](const QString& reason) {
        statusBar()->showMessage(
            QStringLiteral("数据库服务器没有响应，正在等待；已填写的内容保留在窗口中。"));
        statusBar()->setToolTip(reason);
    });
    connect(watch, &ChangeWatch::serverAnswering, this, [this] {
        statusBar()->showMessage(QStringLiteral("数据库服务器已恢复响应。"), 5000);
        statusBar()->setToolTip(QString());
    });
}
