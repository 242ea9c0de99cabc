/*
 * Builds the main window's menu bar and keeps a pointer to each entry in the FrameMenus fields, so
 * other code can connect to them. The bar gets, in order, the basic-information menu, the help
 * menu, the feedback menu, a bare backup action and the print menu. Every menu and entry also gets
 * an objectName, so it can be found by name as well. The fields stay null until setup runs.
 * Calling setup a second time adds a second set of menus and points the fields at the new entries.
 */
#include "workbench/framemenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds an entry with the shown text to the menu and names it. The entry is created by the menu and
// owned by it, so the returned pointer lives as long as the menu does.
QAction* action(QMenu* menu, const QString& name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

} // namespace

void FrameMenus::setup(QMainWindow* window) {
    // menuBar() creates the window's bar if it has none yet, so this works on a window with no
    // bar.
    QMenuBar* bar = window->menuBar();
    // The "&" in the title makes the letter after it the Alt shortcut for the menu, here Alt+B.
    QMenu* basic = bar->addMenu(QStringLiteral("基本信息[&B]"));
    basic->setObjectName(QStringLiteral("menuBasic"));
    buyers = action(basic, QStringLiteral("buyers"), QStringLiteral("购货单位"));
    sellers = action(basic, QStringLiteral("sellers"), QStringLiteral("销货单位"));
    goods = action(basic, QStringLiteral("goods"), QStringLiteral("商品信息"));
    userManagement = action(basic, QStringLiteral("usermanage"), QStringLiteral("用户管理"));
    issuedInvoices = action(basic, QStringLiteral("issuedinvoices"), QStringLiteral("已开发票信息"));

    QMenu* helpMenu = bar->addMenu(QStringLiteral("帮助工具[&H]"));
    helpMenu->setObjectName(QStringLiteral("menuHelp"));
    help = action(helpMenu, QStringLiteral("help"), QStringLiteral("帮助文档"));
    gettingStarted = action(helpMenu, QStringLiteral("gettingstarted"), QStringLiteral("开始使用"));
    newInvoiceTutorial = action(helpMenu, QStringLiteral("addnewcap"), QStringLiteral("新增发票-视频教程"));
    templateTutorial =
        action(helpMenu, QStringLiteral("tempcap"), QStringLiteral("模板修改打印设置-视频教程"));
    // The separators split the help menu into three groups: the tutorials, the calculators and
    // data check, and the agreement.
    helpMenu->addSeparator();
    taxRateCalculator = action(helpMenu, QStringLiteral("taxcalc"), QStringLiteral("税率计算器"));
    reverseCalculator = action(helpMenu, QStringLiteral("reversecalc"), QStringLiteral("反推计算器"));
    dataCheck = action(helpMenu, QStringLiteral("datacheck"), QStringLiteral("数据检查"));
    helpMenu->addSeparator();
    agreement = action(helpMenu, QStringLiteral("userform"), QStringLiteral("使用协议"));

    QMenu* feedbackMenu = bar->addMenu(QStringLiteral("问题反馈[&F]"));
    feedbackMenu->setObjectName(QStringLiteral("menuFeedback"));
    feedback = action(feedbackMenu, QStringLiteral("onlineask"), QStringLiteral("在线反馈"));
    updateNotes = action(feedbackMenu, QStringLiteral("updatelist"), QStringLiteral("更新明细"));

    // A menu that acts when clicked. Alt+D belongs to 删除发票&D, so the menu has K (bacKup).
    backup = bar->addAction(QStringLiteral("数据备份[&K]"));
    backup->setObjectName(QStringLiteral("backup"));

    QMenu* printMenu = bar->addMenu(QStringLiteral("打印发票[&P]"));
    printMenu->setObjectName(QStringLiteral("menuPrint"));
    printOptions = action(printMenu, QStringLiteral("PrintSelect"), QStringLiteral("打印选项"));
    printMenu->addSeparator();
    printPreview = action(printMenu, QStringLiteral("PrintOne"), QStringLiteral("发票打印预览"));
    samplePreview = action(printMenu, QStringLiteral("ListPiao"), QStringLiteral("清单票样预览"));
    listPreview = action(printMenu, QStringLiteral("PrintList"), QStringLiteral("打印清单预览"));
    printMenu->addSeparator();
    // The array keeps the menu's order: index 0 is PrintOneMod, index 1 is PrintListMod, index 2
    // is a108, index 3 is a108t and index 4 is qindan. Code that reads templateEdits by index
    // depends on this order.
    templateEdits = {
        action(printMenu, QStringLiteral("PrintOneMod"), QStringLiteral("84位(一行校验码)模板修改")),
        action(printMenu, QStringLiteral("PrintListMod"), QStringLiteral("84位(二行校验码)模板修改")),
        action(printMenu, QStringLiteral("a108"), QStringLiteral("108位(一行校验码)模板修改")),
        action(printMenu, QStringLiteral("a108t"), QStringLiteral("108位(二行校验码)模板修改")),
        action(printMenu, QStringLiteral("qindan"), QStringLiteral("发票清单模板修改"))};
}
