#pragma once

#include <QString>

#include <optional>

namespace hemlun {

// The calculators work at a fixed rate of 17 percent, whatever rate a goods record carries.
constexpr double kCalculatorTaxFactor = 1.17;

// The goods window's price without tax: 含税单价 / (税率 + 1) on the full ladder, shown without
// trailing zeros (117 at 0.17 → "100", 10 → "8.54700855", 12345.67 → "10551.854701"). Empty
// optional when either text is not numeric or the rate is -1.
std::optional<QString> priceExcludingTax(const QString& taxIncludedPrice, const QString& taxRate);

struct ReversePrices {
    QString taxIncludedPrice; // 含税单价: number text of 总金额 / 数量
    QString taxExcludedPrice; // 不含税单价: that divided by 1.17, on the full ladder, no trailing zeros
};

// The reverse calculator: unit prices from the invoice total and the quantity. Empty optional
// when either text is not numeric or the quantity is zero.
std::optional<ReversePrices> reversePrices(const QString& totalAmount, const QString& quantity);

// The tax-rate calculator: number text of 不含税单价 × 1.17 (100 → "117", 0.5 → "0.585").
// Empty optional for a text that is not numeric.
std::optional<QString> priceIncludingTaxAtFixedRate(const QString& taxExcludedPrice);

} // namespace hemlun
