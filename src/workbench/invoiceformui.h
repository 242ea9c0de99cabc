#pragma once

#include <array>

class QButtonGroup;
class QComboBox;
class SearchPicker;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;
class TipsPanel;

// The controls of the invoice form, each named (objectName) as the system names it, laid out to
// fit a 1280×800 screen, tab order following the form.
struct InvoiceFormUi {
    // 发票信息
    QGroupBox* invoiceFrame = nullptr;    // Frame2
    QLineEdit* number = nullptr;          // 发票号
    QLineEdit* areaCode = nullptr;        // 地区代码
    QComboBox* invoiceKind = nullptr;     // 票种: 专用发票 or 普通发票
    QLineEdit* checkCode = nullptr;       // 校验码
    QPushButton* makeCheckCode = nullptr; // Command1 生成校验
    QDateEdit* date = nullptr;            // 开票日期

    // 密码区部分 and the version
    std::array<QLineEdit*, 4> cipher{}; // 密码区1 … 密码区4
    QPushButton* write84 = nullptr;
    QPushButton* write108 = nullptr;
    QRadioButton* version84 = nullptr;  // 版本84
    QRadioButton* version108 = nullptr; // 版本108
    QLabel* storedVersion = nullptr;    // 版本号

    // 购货单位 / 销货单位
    SearchPicker* buyerName = nullptr; // G_名称
    QLineEdit* buyerTaxId = nullptr;
    QLineEdit* buyerAddressPhone = nullptr;
    QLineEdit* buyerBank = nullptr;
    QPushButton* newBuyer = nullptr; // Command2
    SearchPicker* sellerName = nullptr; // X_名称
    QLineEdit* sellerTaxId = nullptr;
    QLineEdit* sellerAddressPhone = nullptr;
    QLineEdit* sellerBank = nullptr;
    QPushButton* newSeller = nullptr; // Command3

    // 备注 and the people
    std::array<QLineEdit*, 4> remarks{}; // X_备注1 … X_备注4
    QLineEdit* payee = nullptr;          // X_收款人
    QLineEdit* reviewer = nullptr;       // X_复核
    QLineEdit* drawer = nullptr;         // X_开票人

    // totals
    QLineEdit* totalNet = nullptr;        // 不含税总额
    QLineEdit* totalTax = nullptr;        // 总税额
    QLineEdit* total = nullptr;           // 总金额
    QLineEdit* totalInCapitals = nullptr; // 大写金额

    // lines
    QTreeWidget* lines = nullptr;      // ListView1
    QPushButton* addLine = nullptr;    // Command4
    QPushButton* deleteLine = nullptr; // Command5

    // actions, search and navigation
    QPushButton* newInvoice = nullptr;    // 新增发票
    QPushButton* saveInvoice = nullptr;   // 保存发票
    QPushButton* deleteInvoice = nullptr; // 删除发票
    QPushButton* cancelNew = nullptr;     // DelAdd
    QPushButton* undoDelete = nullptr;    // 撤销删除
    QPushButton* voidInvoice = nullptr;   // 作废发票
    QPushButton* reissue = nullptr;       // 改号重打: void a misprint and put it on the next sheet
    QPushButton* cancelVoid = nullptr;    // 取消作废
    QPushButton* history = nullptr;       // 操作记录: the invoice's rows of the log
    QLabel* voidMark = nullptr;           // 作废标记: why and when the shown invoice was voided
    QPushButton* redLetter = nullptr;     // 开具红字
    QLabel* redLetterMark = nullptr;      // 红字标记: the original of a red-letter invoice, or its red-letter invoices
    QLineEdit* searchNumber = nullptr;    // 搜索发票号
    QPushButton* search = nullptr;        // 搜索发票
    QPushButton* previous = nullptr;      // 上一条
    QPushButton* next = nullptr;          // 下一条

    // printing
    QPushButton* fastPrint = nullptr; // FastPrint
    QRadioButton* fontNew = nullptr;  // FontNew
    QRadioButton* fontOld = nullptr;  // FontOld
    QRadioButton* printPic0 = nullptr;
    QRadioButton* printPic1 = nullptr;

    TipsPanel* tips = nullptr; // 小贴士

    void setup(QWidget* form);
};
