#pragma once

#include <QString>
#include <QVariant>

namespace hemlun {

// The invoice total written in Chinese financial capitals (大写金额).
struct CapitalsResult {
    enum class Error { None, NotANumber, OutOfRange };

    QString text;
    Error error = Error::None;

    bool ok() const { return error == Error::None; }
};

// `amount` is a number, or a text holding a number (blanks around it allowed); a null variant
// gives empty text. The amount is read in whole cents by the one reading of money
// (base/storedreading.h), as the invoice shows its total, and the capitals say exactly that figure:
// 1.005 → 1.01 → 壹圆零壹分, and an amount that shows as 0.00 (also a negative one such as -0.003)
// gives empty text. An amount of more than 13 integer digits is refused with OutOfRange; the caller
// then shows amountOutOfRangeMessage() under amountOutOfRangeTitle(). Anything else that is not a
// number gives NotANumber and no message.
CapitalsResult amountInCapitals(const QVariant& amount);

QString amountOutOfRangeTitle(); // "警告"
QString amountOutOfRangeMessage(); // "对不起 ！！！\r您输入的数值必须是:\r\n整数位不超过 13 位。"

} // namespace hemlun
