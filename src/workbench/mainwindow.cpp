/*
 * Builds the main window. The invoice form sits in a scroll area as the central widget, the menus
 * are set up, and each subsystem's wiring function then connects its entries. Closing asks before
 * unsaved typing is discarded, and every modal window opened through openThenReload is followed by
 * a reload of the form.
 */
#include "workbench/mainwindow.h"
#include "workbench/wirestats.h"
#include "workbench/wirelog.h"
#include "workbench/wirestock.h"

#include "printing/printactions.h"
#include "store/serverwait.h"
#include "ui/dialogs.h"
#include "ui/rememberedsize.h"
#include "workbench/invoiceform.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QStatusBar>

MainWindow::MainWindow(const Database& db, hemlun::RandomSource& random, WorkbenchSetup setup,
                       QWidget* parent)
    : QMainWindow(parent), m_db(db), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("主界面"));
    m_form = new InvoiceForm(m_db, random, m_setup.homepage, this);
    // The whole invoice needs about 1200×700: on a smaller screen (a laptop at 125 %) the form
    // scrolls inside the window rather than pushing the window past the screen's edge.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_form);
    setCentralWidget(scroll);
    // The menus exist before the wiring below, which connects their entries.
    m_menus.setup(this);

    wireMasterData();
    wireCalculators();
    wirePrinting();
    wireTemplateEditor();
    wireBrowser();
    wireStatistics(this, m_db, m_setup.dataFolder);
    wireStock(this, m_db, m_setup.dataFolder);
    wireLog(this, m_form, m_db, m_setup.dataFolder);
    connect(m_form, &InvoiceForm::statusMessage, this, [this](const QString& text) {
        // The form's messages stay in the status bar for 15 seconds.
        statusBar()->showMessage(text, 15000);
    });
    wireExchange();
    wireUsers();
    wireShell();
    wireCheck();
    wireChanges();
    // Set before RememberedSize is attached, with its settings file hemlun.ini in the data folder
    // under the key window/mainSize.
    resize(1260, 760);
    RememberedSize::attach(this, QDir(m_setup.dataFolder).filePath(QStringLiteral("hemlun.ini")),
                           QStringLiteral("window/mainSize"));
}

MainWindow::~MainWindow() {
    serverwait::install({});
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Enter keeps the window and the typing: only a deliberate 是 discards it.
    if (m_form->isChanged() &&
        !Dialogs::current().question(this, Dialogs::Icon::Question, kAppTitle,
                                     QStringLiteral("有数据未保存，是否直接退出？"), Dialogs::Default::No)) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::openThenReload(QDialog& window) {
    // exec blocks until the window closes. The reload then runs whether the window was accepted or
    // rejected, because the result is never read.
    window.exec();
    m_form->reload();
}
