#pragma once

#include "pricing/numberrules.h"

#include <QString>

#include <optional>

namespace hemlun {

// The texts an invoice line is derived from, as the line window's fields hold them.
struct LineInput {
    QString taxIncludedPrice; // 含税单价
    QString taxRate;          // 税率, a fraction: 0.17 is 17 percent
    QString quantity;         // 数量, may be empty: the line is then one unit
};

// The texts the derivation writes into the line window's fields.
struct LineValues {
    QString unitPrice; // 单价, the price without tax cut to the ladder's decimals
    QString amount;    // 金额, "0.00"
    QString tax;       // 税额, "0.00"
};

struct LineDerivation {
    enum class Error {
        None,
        PriceNotNumeric,    // 含税单价
        RateNotNumeric,     // 税率
        QuantityNotNumeric, // 数量 neither empty nor numeric
        RateMinusOne,       // the price without tax would divide by zero
        OutOfRange          // a result too large for a double
    };

    LineValues values;
    Error error = Error::None;

    bool ok() const { return error == Error::None; }
};

// The price without tax, the amount and the tax of a line from 含税单价, 税率 and
// 数量. The amount and tax are products of the ladder-cut price, not of the exact quotient, and
// each is rounded to two decimals by itself. The add window uses LadderKind::Full, the edit
// window LadderKind::NoFiveDigitRow.
LineDerivation deriveLineAmounts(const LineInput& input, LadderKind kind);

// 含税总额 as the add window stores it: the number text of 含税单价 × 数量, or the 含税单价 text
// itself when 数量 is empty. Empty optional when 数量 is given and either operand is not numeric.
std::optional<QString> lineTotalWithTax(const QString& taxIncludedPrice, const QString& quantity);

// 含税总额 as the edit window stores it: the same value with two decimals. Empty optional when
// an operand it needs is not numeric (including an empty 含税单价).
std::optional<QString> lineTotalWithTaxFixed(const QString& taxIncludedPrice, const QString& quantity);

// The header totals of an invoice from the sums of its lines' 金额 and 税额 (0 for an invoice
// without lines), each as number text with no fixed decimals.
struct HeaderTotals {
    QString amountWithoutTax; // 不含税总额
    QString totalTax;         // 总税额
    QString totalAmount;      // 总金额 = 不含税总额 + 总税额
};

HeaderTotals headerTotals(double sumOfAmounts, double sumOfTaxes);

} // namespace hemlun
