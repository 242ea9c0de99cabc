/*
 * Derives an invoice line's unit price, amount and tax from its typed texts, plus the line and
 * header totals. deriveLineAmounts reports the first failed check through failure(). Otherwise it
 * cuts the price to the ladder and reads that cut text back as the base of both products.
 * lineTotalWithTaxFixed builds on lineTotalWithTax.
 */
#include "pricing/linederivation.h"

#include <cmath>

namespace hemlun {

namespace {
constexpr int kMoneyDecimals = 2;

LineDerivation failure(LineDerivation::Error error) {
    LineDerivation result;
    result.error = error;
    return result;
}
} // namespace

LineDerivation deriveLineAmounts(const LineInput& input, LadderKind kind) {
    bool priceOk = false;
    bool rateOk = false;
    const double price = toNumber(input.taxIncludedPrice, &priceOk);
    const double rate = toNumber(input.taxRate, &rateOk);
    // The checks run in the order price, rate, quantity, then the -1 rate, so a line failing
    // several reports only the first.
    if (!priceOk)
        return failure(LineDerivation::Error::PriceNotNumeric);
    if (!rateOk)
        return failure(LineDerivation::Error::RateNotNumeric);
    const bool hasQuantity = !input.quantity.isEmpty();
    bool quantityOk = false;
    const double quantity = hasQuantity ? toNumber(input.quantity, &quantityOk) : 1.0;
    if (hasQuantity && !quantityOk)
        return failure(LineDerivation::Error::QuantityNotNumeric);
    if (rate + 1.0 == 0.0)
        return failure(LineDerivation::Error::RateMinusOne);

    LineDerivation result;
    result.values.unitPrice = ladderPrice(price / (rate + 1.0), kind);
    // Reading the cut text back makes 金额 and 税额 products of exactly what 单价 shows. Example: 117 at
    // 0.17 with 数量 2 gives 100, an amount of 200 and a tax of (0.17 × 100) × 2 = 34, each fixed to
    // two decimals.
    const double unitPrice = toNumber(result.values.unitPrice);
    const double amount = hasQuantity ? quantity * unitPrice : unitPrice;
    // The tax is grouped as rate × price first and then times quantity. Regrouping can change the
    // last bits before rounding.
    const double tax = hasQuantity ? (rate * unitPrice) * quantity : rate * unitPrice;
    if (result.values.unitPrice.isEmpty() || !std::isfinite(amount) || !std::isfinite(tax))
        return failure(LineDerivation::Error::OutOfRange);
    result.values.amount = fixedDecimals(amount, kMoneyDecimals);
    result.values.tax = fixedDecimals(tax, kMoneyDecimals);
    return result;
}

std::optional<QString> lineTotalWithTax(const QString& taxIncludedPrice, const QString& quantity) {
    if (quantity.isEmpty())
        return taxIncludedPrice;
    bool priceOk = false;
    bool quantityOk = false;
    const double total = toNumber(taxIncludedPrice, &priceOk) * toNumber(quantity, &quantityOk);
    if (!priceOk || !quantityOk || !std::isfinite(total))
        return std::nullopt;
    return numberText(total);
}

std::optional<QString> lineTotalWithTaxFixed(const QString& taxIncludedPrice, const QString& quantity) {
    const std::optional<QString> total = lineTotalWithTax(taxIncludedPrice, quantity);
    // The numeric test catches that unchecked text, so an empty 含税单价 with an empty 数量 ends here as
    // an empty optional. Example: 12.5 × 3 gives 37.5, then fixed to two decimals.
    if (!total || !isNumeric(*total))
        return std::nullopt;
    return fixedDecimals(*total, kMoneyDecimals);
}

HeaderTotals headerTotals(double sumOfAmounts, double sumOfTaxes) {
    // 总金额 is summed from the two doubles, not from their rounded texts.
    return {numberText(sumOfAmounts), numberText(sumOfTaxes), numberText(sumOfAmounts + sumOfTaxes)};
}

} // namespace hemlun
