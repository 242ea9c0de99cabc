#pragma once

#include <array>

class QAction;
class QMainWindow;

// The menus of the frame window, each entry named (objectName) as the system names it.
struct FrameMenus {
    QAction* buyers = nullptr;         // 购货单位
    QAction* sellers = nullptr;        // 销货单位
    QAction* goods = nullptr;          // 商品信息
    QAction* userManagement = nullptr; // 用户管理
    QAction* issuedInvoices = nullptr; // 已开发票信息
    QAction* help = nullptr;
    QAction* gettingStarted = nullptr;     // 开始使用
    QAction* newInvoiceTutorial = nullptr; // addnewcap
    QAction* templateTutorial = nullptr;   // tempcap
    QAction* taxRateCalculator = nullptr;
    QAction* reverseCalculator = nullptr;
    QAction* dataCheck = nullptr;            // 数据检查
    QAction* agreement = nullptr;            // userform
    QAction* feedback = nullptr;             // onlineask
    QAction* updateNotes = nullptr;          // updatelist
    QAction* backup = nullptr;               // 数据备份
    QAction* printOptions = nullptr;         // PrintSelect
    QAction* printPreview = nullptr;         // PrintOne
    QAction* samplePreview = nullptr;        // ListPiao
    QAction* listPreview = nullptr;          // PrintList
    std::array<QAction*, 5> templateEdits{}; // PrintOneMod, PrintListMod, a108, a108t, qindan

    void setup(QMainWindow* window);
};
