#pragma once

#include <QString>
#include <QVector>

// What the print option string of table 打印选项 means: positions joined by ",", each "1" (print)
// or "0". The store keeps the text; the meaning of each position lives here, once.
namespace printing {

// Position numbers of the twelve defined flags.
enum PrintOption {
    OptInvoiceNumber = 0,      // 发票号码
    OptInvoiceNumberSmall = 1, // 发票号码(小)
    OptAreaCode = 2,           // 地区代码
    OptAreaCodeSmall = 3,      // 地区代码(小)
    OptCheckCode = 4,          // 校验码
    OptDate = 5,               // 开票日期
    OptBuyer = 6,              // 购货单位列
    OptGoods = 7,              // 商品信息列
    OptSeller = 8,             // 销货单位列
    OptQrCode = 9,             // 二维码
    OptCheckCodeOneLine = 10,  // 一行校验码
    OptCheckCodeTwoLines = 11, // 二行校验码
    kPrintOptionCount = 12
};

// The flags of a stored option string, position n at index n; as many as the text has positions.
using PrintFlags = QVector<bool>;

// Splits the stored value at ","; a position is on when its text equals 1 as a number ("1", " 1",
// "1.0"), anything else is off.
PrintFlags parseOptionString(const QString& value);

// Writes positions 0 … flags.size()-1 as "1"/"0" joined by "," without spaces.
QString optionStringOf(const PrintFlags& flags);

// Flag `position` of `flags`; off when the value had fewer positions.
inline bool isOn(const PrintFlags& flags, int position) {
    return position >= 0 && position < flags.size() && flags.at(position);
}

} // namespace printing
