#pragma once

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

// What the print jobs take from the main window: its fields as displayed, saved or not.
namespace printing {

// One row of the main window's line list (ListView1), as shown.
struct InvoicePrintLine {
    QString goodsName;        // 商品名称
    QString specModel;        // 规格型号
    QString unit;             // 单位
    QString quantity;         // 数量
    QString unitPrice;        // 单价 (without tax)
    QString amount;           // 金额
    QString taxRate;          // 税率, a fraction as stored ("0.17")
    QString tax;              // 税额
    QString unitPriceWithTax; // 含税单价, never printed
};

struct InvoicePrintData {
    QString invoiceNumber;           // 发票号
    QString areaCode;                // 地区代码
    QString checkCode;               // 校验码
    QDate invoiceDate;               // 开票日期
    QString buyerName;               // G_名称 (text of the name list)
    QString buyerTaxId;              // G_识别号
    QString buyerAddressPhone;       // G_地址电话
    QString buyerBank;               // G_开户行
    std::array<QString, 4> cipher;   // 密码区1 … 密码区4
    QString totalNet;                // 不含税总额
    QString totalTax;                // 总税额
    QString total;                   // 总金额
    QString totalInWords;            // 大写金额
    QString sellerName;              // X_名称 (text of the name list)
    QString sellerTaxId;             // X_识别号
    QString sellerAddressPhone;      // X_地址电话
    QString sellerBank;              // X_开户行
    std::array<QString, 4> remarks;  // X_备注1 … X_备注4
    QString payee;                   // X_收款人
    QString reviewer;                // X_复核
    QString drawer;                  // X_开票人
    QString version;                 // the label 版本号: "84" or "108"
    bool fontOld = true;             // FontOld (老版) selected rather than FontNew (新版)
    bool printBackground = false;    // PrintPic1 (打印背景) selected rather than PrintPic0
    QVector<InvoicePrintLine> lines; // the line list, in list order
};

// The print option flags, position n of the stored option string; a position the string lacks is off.
using PrintFlags = QVector<bool>;

// The twelve positions of the option string.
enum PrintOption {
    OptInvoiceNumber = 0,
    OptInvoiceNumberSmall = 1,
    OptAreaCode = 2,
    OptAreaCodeSmall = 3,
    OptCheckCode = 4,
    OptDate = 5,
    OptBuyer = 6,
    OptGoods = 7,
    OptSeller = 8,
    OptQrCode = 9,
    OptCheckCodeOneLine = 10,
    OptCheckCodeTwoLines = 11,
};

inline bool isOn(const PrintFlags& flags, int position) {
    return position >= 0 && position < flags.size() && flags.at(position);
}

enum class InvoiceJobKind {
    FastPrint, // 快速打印: straight to the printer
    PrintOne,  // 发票打印预览: preview
    ListPiao,  // 清单票样预览: preview without quantities and unit prices
};

// Whether the job opens the preview (true) or prints at once (false).
inline bool opensPreview(InvoiceJobKind kind) {
    return kind != InvoiceJobKind::FastPrint;
}

} // namespace printing
