#include "codes/amountincapitals.h"

#include "base/numbertext.h"
#include "base/storedreading.h"

#include <cmath>
#include <optional>

namespace hemlun {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾");
const QString kUnits = QStringLiteral("分角圆拾佰仟万拾佰仟亿拾佰仟万拾佰");
const QString kZeroUnits = QStringLiteral("分角圆拾佰仟万拾佰仟亿拾佰仟");

constexpr int kWanPosition = 7;

// A zero at the 万 place carries its unit only when some digit of the 万 group (places 7 to 10,
// 万 to 仟万) is not zero: 100000000 is 壹亿圆整, not 壹亿万圆整.
bool wanGroupIsZero(const QString& cents) {
    const int n = int(cents.size());
    for (int place = kWanPosition; place <= kWanPosition + 3 && place <= n; ++place) {
        if (cents.at(n - place) != QLatin1Char('0'))
            return false;
    }
    return true;
}

QString capitalsOfCents(const QString& cents) {
    const int n = int(cents.size());
    QString result;
    bool pendingZero = false;
    for (int k = 0; k < n; ++k) {
        const int place = n - k; // 1 = 分, 2 = 角, 3 = 圆 …
        const int digit = cents.at(k).digitValue();
        if (digit != 0) {
            if (pendingZero)
                result += kDigits.at(0);
            result += kDigits.at(digit);
            result += kUnits.at(place - 1);
            pendingZero = false;
        } else if (place == 1) {
            result += QStringLiteral("整");
            if (cents == QLatin1String("0"))
                result.clear();
            break;
        } else {
            const bool groupUnit = place % 4 == 3 && place <= kZeroUnits.size();
            if (groupUnit && !(place == kWanPosition && wanGroupIsZero(cents)))
                result += kZeroUnits.at(place - 1);
            pendingZero = true;
        }
    }
    return result;
}

} // namespace

CapitalsResult amountInCapitals(const QVariant& amount) {
    if (amount.isNull())
        return {};
    // The one reading of money (base/storedreading.h), so that the figures and the capitals printed
    // beside them always agree: 1.005 is 1.01 and 壹圆零壹分 in both, not 1.01 beside 壹圆整 as
    // rounding the double would give.
    const bool text = amount.typeId() == QMetaType::QString;
    if (text && amount.toString().trimmed().isEmpty())
        return {QString(), CapitalsResult::Error::NotANumber};
    const std::optional<qint64> cents = readCents(amount);
    if (!cents) {
        // A number too large to read is out of range; anything else is no number.
        const bool number = text ? isNumeric(amount.toString())
                                 : amount.canConvert<double>() && !std::isnan(amount.toDouble());
        return {QString(), number ? CapitalsResult::Error::OutOfRange : CapitalsResult::Error::NotANumber};
    }
    // Judged on the cents, so 9999999999999.999 (14 digits once rounded) is refused too.
    if (!capitalsCanSay(*cents))
        return {QString(), CapitalsResult::Error::OutOfRange};
    const QString capitals = capitalsOfCents(QString::number(*cents < 0 ? -*cents : *cents));
    return {*cents < 0 ? QStringLiteral("负-") + capitals : capitals, CapitalsResult::Error::None};
}

QString amountOutOfRangeTitle() {
    return QStringLiteral("警告");
}

QString amountOutOfRangeMessage() {
    return QStringLiteral("对不起 ！！！") + QStringLiteral("\r") + QStringLiteral("您输入的数值必须是:") +
           QStringLiteral("\r\n") + QStringLiteral("整数位不超过 13 位。");
}

} // namespace hemlun
