#pragma once

#include <QString>
#include <QVector>

// The print option string of table 打印选项: positions joined by ",", each "1" (print) or "0".
namespace options {

// Position numbers of the twelve defined flags.
enum Position {
    InvoiceNumber = 0,      // 发票号码
    InvoiceNumberSmall = 1, // 发票号码(小)
    AreaCode = 2,           // 地区代码
    AreaCodeSmall = 3,      // 地区代码(小)
    CheckCode = 4,          // 校验码
    Date = 5,               // 开票日期
    Buyer = 6,              // 购货单位列
    Goods = 7,              // 商品信息列
    Seller = 8,             // 销货单位列
    QrCode = 9,             // 二维码
    CheckCodeOneLine = 10,  // 一行校验码
    CheckCodeTwoLines = 11, // 二行校验码
    Count = 12
};

// Splits the stored value at ","; a position is on when its text equals 1 as a number ("1", " 1",
// "1.0"), anything else is off. Returns as many flags as the value has positions.
QVector<bool> parse(const QString& value);

// Flag n of `flags`, off when the value had fewer positions.
bool isOn(const QVector<bool>& flags, int position);

// Writes positions 0 … flags.size()-1 as "1"/"0" joined by "," without spaces.
QString write(const QVector<bool>& flags);

} // namespace options
