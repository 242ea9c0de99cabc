#pragma once

#include "codes/cipher.h"
#include "printing/printoptions.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

// The one invoice every print job reads. It is made in one place, printing::invoicePrintData
// (printing/storedinvoice.h), from the invoice the main window shows, saved or not, or from the
// stored invoice the command line reads, so that the same invoice gives the same pages from both.
namespace printing {

// The stock's two number faces for the item 发票号, as the option pair FontOld / FontNew names them.
inline const QString kOldNumberFace = QStringLiteral("Quenmar-ShuiPiaoHao"); // 老版
inline const QString kNewNumberFace = QStringLiteral("Quenmar-KaMian");      // 新版
inline const QString& numberFace(bool fontOld) {
    return fontOld ? kOldNumberFace : kNewNumberFace;
}

// One goods line as the line list (ListView1) shows it.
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
    QString invoiceNumber;                                      // 发票号
    QString areaCode;                                           // 地区代码
    QString checkCode;                                          // 校验码
    QDate invoiceDate;                                          // 开票日期
    QString buyerName;                                          // G_名称 (text of the name list)
    QString buyerTaxId;                                         // G_识别号
    QString buyerAddressPhone;                                  // G_地址电话
    QString buyerBank;                                          // G_开户行
    std::array<QString, 4> cipher;                              // 密码区1 … 密码区4
    QString totalNet;                                           // 不含税总额
    QString totalTax;                                           // 总税额
    QString total;                                              // 总金额
    QString totalInWords;                                       // 大写金额
    QString refusal; // why the totals cannot be printed (no number, beyond the capitals); empty: they can
    QString sellerName;                                         // X_名称 (text of the name list)
    QString sellerTaxId;                                        // X_识别号
    QString sellerAddressPhone;                                 // X_地址电话
    QString sellerBank;                                         // X_开户行
    std::array<QString, 4> remarks;                             // X_备注1 … X_备注4
    QString payee;                                              // X_收款人
    QString reviewer;                                           // X_复核
    QString drawer;                                             // X_开票人
    hemlun::CipherVersion version = hemlun::CipherVersion::V84; // see hemlun::cipherVersionOf
    bool fontOld = true;             // FontOld (老版) selected rather than FontNew (新版)
    bool printBackground = false;    // PrintPic1 (打印背景) selected rather than PrintPic0
    QVector<InvoicePrintLine> lines; // the line list, in list order
    bool voidedCopy = false;         // a voided invoice's copy for the file: 作废 across the page
};

// What the operator picks on the form for printing and the invoice does not store: the number face
// (FontOld / FontNew) and whether the background prints (PrintPic1 / PrintPic0).
struct PrintChoices {
    bool fontOld = true;
    bool printBackground = false;
};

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
