#pragma once

#include "workbench/framemenus.h"

#include <QMainWindow>
#include <memory>

class Database;
class InvoiceForm;
class QDialog;
namespace printing {
class PrintActions;
}
namespace hemlun {
class RandomSource;
}

// Where the main window finds what lies outside the database.
struct WorkbenchSetup {
    QString dataFolder;  // the program folder: template folders lie below it
    QString homepage;    // the maker's web address shown in the welcome tip (empty: none)
    QString releaseText; // this release's version text, for the tray icon's tip
    // The program's own start: 开始使用 comes up when the window is first shown, unless the
    // operator ticked 下次不再显示. Tests leave it off.
    bool offerGettingStarted = false;
};

// The frame of the workbench: the menus, the invoice form in the middle (with the tips area), and
// the windows of every other subsystem, opened from the menus and from the form's requests. The
// frame keeps no invoice state of its own: it asks the form.
//
// Each subsystem is wired in by one function of its own, in a file of its own (wire*.cpp), which
// connects its menu entries (and any request of the form) to its windows. A child window gets what
// it needs when it is made (the database, a number, the form's template folder) and reports by its
// result or a signal; the wiring then tells the form (reload, view an invoice).
class MainWindow : public QMainWindow // 主界面
{
    Q_OBJECT
public:
    // `random` feeds the cipher area and the check code: the clock-seeded source in the program, a
    // scripted one in tests. The form loads the latest invoice at once (the window stays hidden).
    MainWindow(const Database& db, hemlun::RandomSource& random, WorkbenchSetup setup = {},
               QWidget* parent = nullptr);
    ~MainWindow() override;

    InvoiceForm& form() const { return *m_form; }
    const QString& dataFolder() const { return m_setup.dataFolder; }
    // The print jobs of the print menu and 快速打印 (tests replace how a preview is shown).
    printing::PrintActions& printActions() { return *m_print; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One function per subsystem; each in its own file.
    void wireMasterData();     // wiremasterdata.cpp: buyers, sellers, goods
    void wireCalculators();    // wirecalculators.cpp: tax-rate and reverse price calculators
    void wirePrinting();       // invoiceprint.cpp: print options, previews, 快速打印
    void wireTemplateEditor(); // wiretemplateeditor.cpp: the five template-editing entries
    void wireBrowser();        // wirebrowser.cpp: 已开发票信息
    void wireExchange();       // wireexchange.cpp: 数据备份 (backup and restore), imports
    void wireUsers();          // wireusers.cpp: 用户管理
    void wireShell();          // wireshell.cpp: help, tutorials, agreement, feedback, update notes, tray
    void wireCheck();          // wirecheck.cpp: 数据检查
    void wireChanges();        // wirechanges.cpp: changes made elsewhere, a lost server

    // Opens `window` modally and has the form show anew what it may have changed.
    void openThenReload(QDialog& window);

    const Database& m_db;
    WorkbenchSetup m_setup;
    FrameMenus m_menus;
    InvoiceForm* m_form = nullptr; // the central widget
    std::unique_ptr<printing::PrintActions> m_print;
};
