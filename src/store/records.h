#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

// Plain rows of the invoice database. Decimal values are carried as text, as the windows show them;
// a value read back as Null is empty text.

struct InvoiceHeader { // 主信息
    qint64 id = 0;
    QString number;                 // 发票号
    QString checkCode;              // 校验码
    QString date;                   // 开票日期, yyyy-MM-dd
    QString areaCode;               // 地区代码
    QString totalNet;               // 不含税总额
    QString totalTax;               // 总税额
    QString total;                  // 总金额
    QString sellerId;               // 销货ID
    QString buyerId;                // 购货ID
    QString version;                // 版本号
    QString payee;                  // X_收款人
    QString reviewer;               // X_复核
    QString drawer;                 // X_开票人
    std::array<QString, 4> remarks; // X_备注1 … X_备注4
    QString kind;                   // 票种: 专用发票 or 普通发票; empty is taken as 专用发票
    qint64 rowVersion = 0;          // raised by every change of the invoice (tables::kRowVersion)
};

struct CipherArea { // 密码区
    std::array<QString, 4> lines;
};

struct InvoiceLine { // 开出商品明细
    qint64 id = 0;
    QString invoiceNumber;    // 发票号
    QString goodsName;        // 商品名称
    QString specModel;        // 规格型号
    QString unit;             // 单位
    QString quantity;         // 数量
    QString unitPrice;        // 单价
    QString unitPriceWithTax; // 含税单价
    QString amount;           // 金额
    QString taxRate;          // 税率
    QString tax;              // 税额
    QString totalWithTax;     // 含税总额
    QString rateKind;         // 税率类型: 税率, 征收率, 免税 or 零税率; empty is derived from 税率
};

// A buyer (购货单位, columns G_…) or a seller (销货单位, columns X_…); the payee, reviewer and drawer
// exist for sellers only.
struct Party {
    qint64 id = 0;
    QString name;         // _名称
    QString taxId;        // _识别号
    QString addressPhone; // _地址电话
    QString bank;         // _开户行
    QString payee;        // X_收款人
    QString reviewer;     // X_复核
    QString drawer;       // X_开票人
};

struct Goods { // 商品信息
    qint64 id = 0;
    QString name;         // 商品名称
    QString specModel;    // 规格型号
    QString unit;         // 单位
    QString priceWithTax; // 含税单价
    QString priceNet;     // 不含税单价
    QString taxRate;      // 税率
};

struct User { // 用户表
    qint64 id = 0;
    QString name;         // 用户名
    QString passwordHash; // 密码: a salted hash, never the password itself
};

struct TemplateFolder {    // 模板路径
    QString name;          // 模板名称
    bool selected = false; // 是否选择 = "1"
};

struct PrinterCalibration {     // 打印机校准
    QString printer;            // 打印机: the printer's name as the system lists it
    double offsetXMm = 0;       // 左右偏移: positive moves the print right
    double offsetYMm = 0;       // 上下偏移: positive moves the print down
    double scaleXPercent = 100; // 横向缩放
    double scaleYPercent = 100; // 纵向缩放

    bool operator==(const PrinterCalibration& o) const {
        return printer == o.printer && offsetXMm == o.offsetXMm && offsetYMm == o.offsetYMm &&
               scaleXPercent == o.scaleXPercent && scaleYPercent == o.scaleYPercent;
    }
};

// A roll of pre-printed stock (发票领用存): sheets numbered first to last under one 发票代码.
struct StockRoll {
    qint64 id = 0;
    QString code;  // 发票代码
    QString kind;  // 票种: 专用发票 or 普通发票
    QString first; // 起始号码, with the width printed on the sheets (00000001)
    QString last;  // 终止号码
    QDate received;
};

// A red-letter invoice (红字) and the invoice it corrects: the original's 发票代码 and 发票号, and the
// number of the notice (红字信息表) the tax office issued for it.
struct RedLetterLink {
    QString number;         // 发票号 of the red-letter invoice
    QString originalCode;   // 原发票代码
    QString originalNumber; // 原发票号
    QString noticeNumber;   // 红字信息表编号
};

// An invoice voided (作废): kept with its lines as it was, marked with why, by whom, where and when.
struct VoidMark {
    QString number; // 发票号
    QString reason;
    QString account;
    QString workstation;
    QDateTime time;
};

// One row of the log of who did what (操作日志). Time, account and workstation are the database's
// and the connection's own, filled in where the row is written.
struct LogEntry {
    qint64 id = 0;
    QString time;        // 时间, yyyy-MM-dd HH:mm:ss, the database's clock
    QString account;     // 账户
    QString workstation; // 工作站, the computer's host name
    QString action;      // 操作: 新增 修改 删除 打印 作废 取消作废 红字 导入 恢复 修复 账户
    QString object;      // 对象: the 发票号, or what else the action was on
    QString content;     // 内容: for a change the fields before and after
};
