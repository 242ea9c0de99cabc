// Shell services: 帮助文档 and F1 in every window, 开始使用 (at the start too), the two
// tutorials, the link strip beside the menus, 使用协议, 在线反馈 and 更新明细 (each writing its tip
// first), and the tray: minimising parks the window there, closing removes the icon. TrayParking
// watches the window itself, so the form and the frame's own events know nothing of it.
#include "shell/agreementdialog.h"
#include "shell/appicon.h"
#include "shell/firstshow.h"
#include "shell/gettingstartedwindow.h"
#include "shell/helpkey.h"
#include "shell/linkbar.h"
#include "shell/linkopener.h"
#include "shell/trayparking.h"
#include "shell/weblinks.h"
#include "shell/webpagewindow.h"
#include "store/database.h"
#include "workbench/invoiceform.h"
#include "workbench/mainwindow.h"
#include "workbench/tipspanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPointer>

void MainWindow::wireShell() {
    const WebLinks links = WebLinks::read(QDir(m_setup.dataFolder).filePath(QStringLiteral("hemlun.ini")));
    setWindowIcon(appIcon());

    auto* help = new HelpKey(m_setup.dataFolder, this);
    qApp->installEventFilter(help);
    connect(m_menus.help, &QAction::triggered, this, [this, help] { help->open(this); });

    // 开始使用: one window at a time, beside the main window so that the steps it opens stand over
    // both; 新增发票 starts the invoice on the form, the last step, and the window steps aside.
    const QString settingsFile = QDir(m_setup.dataFolder).filePath(QStringLiteral("hemlun.ini"));
    auto gettingStarted = std::make_shared<QPointer<GettingStartedWindow>>();
    const auto openGettingStarted = [this, settingsFile, gettingStarted] {
        if (!*gettingStarted) {
            GettingStartedSteps steps;
            steps.newSeller = [this] { m_menus.sellers->trigger(); };
            steps.newBuyer = [this] { m_menus.buyers->trigger(); };
            steps.newInvoice = [this, gettingStarted] {
                m_form->startNewInvoice();
                if (*gettingStarted)
                    (*gettingStarted)->close();
            };
            *gettingStarted = new GettingStartedWindow(m_setup.dataFolder, settingsFile, steps, this);
            if (const QString server = m_db.description().server(); !server.isEmpty())
                (*gettingStarted)->showServer(server);
            (*gettingStarted)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*gettingStarted)->show();
        (*gettingStarted)->raise();
        (*gettingStarted)->activateWindow();
    };
    connect(m_menus.gettingStarted, &QAction::triggered, this, openGettingStarted);
    if (m_setup.offerGettingStarted && GettingStartedWindow::wantedAtStart(settingsFile))
        onFirstShow(this, openGettingStarted);

    // The tutorials are offered once hemlun.ini gives them an address.
    m_menus.newInvoiceTutorial->setVisible(!links.newInvoiceTutorial.trimmed().isEmpty());
    m_menus.templateTutorial->setVisible(!links.templateTutorial.trimmed().isEmpty());
    connect(m_menus.newInvoiceTutorial, &QAction::triggered, this,
            [links] { openAddress(links.newInvoiceTutorial); });
    connect(m_menus.templateTutorial, &QAction::triggered, this,
            [links] { openAddress(links.templateTutorial); });

    connect(m_menus.agreement, &QAction::triggered, this, [this] {
        AgreementDialog agreement(this);
        agreement.exec();
    });
    connect(m_menus.feedback, &QAction::triggered, this, [this, links] {
        m_form->tips().setHint(QStringLiteral("把您遇到的最新的问题\n\n及时反馈给我们"));
        WebPageWindow page(QStringLiteral("软件问题反馈"),
                           {{QStringLiteral("软件问题反馈"), links.feedback, QStringLiteral("web/feedback")}},
                           this);
        page.exec();
    });
    connect(m_menus.updateNotes, &QAction::triggered, this, [this, links] {
        m_form->tips().setHint(QStringLiteral("最新更新及回复的内容\n\n在线提示我们的软件使用者"));
        WebPageWindow page(
            QStringLiteral("更新明细"),
            {{QStringLiteral("最新更新"), links.updateNotes, QStringLiteral("web/updateNotes")},
             {QStringLiteral("更新回复"), links.updateReplies, QStringLiteral("web/updateReplies")}},
            this);
        page.exec();
    });

    // Label32, Image2 and Image3 stand beside the menus; the invoice frame and the bare form end
    // the highlight of Label32.
    auto* linkBar = new LinkBar(links, this);
    menuBar()->setCornerWidget(linkBar, Qt::TopRightCorner);
    linkBar->resetHoverOver(m_form);
    linkBar->resetHoverOver(m_form->invoiceFrame());

    new TrayParking(this, m_setup.releaseText);
}
