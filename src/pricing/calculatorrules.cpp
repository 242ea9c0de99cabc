/*
 * Turns typed price, rate, total and quantity texts into price texts for the calculators and the
 * goods window. Each text is parsed with toNumber, and any parse failure or empty formatted text
 * becomes an empty optional.
 */
#include "pricing/calculatorrules.h"

#include "pricing/numberrules.h"

#include <cmath>

namespace hemlun {

std::optional<QString> priceExcludingTax(const QString& taxIncludedPrice, const QString& taxRate) {
    bool priceOk = false;
    bool rateOk = false;
    const double price = toNumber(taxIncludedPrice, &priceOk);
    const double rate = toNumber(taxRate, &rateOk);
    // The -1 test is exact, so only a rate of exactly -1 is refused before the division.
    if (!priceOk || !rateOk || rate + 1.0 == 0.0)
        return std::nullopt;
    const QString text = ladderPriceNumberText(price / (rate + 1.0), LadderKind::Full);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<ReversePrices> reversePrices(const QString& totalAmount, const QString& quantity) {
    bool totalOk = false;
    bool quantityOk = false;
    const double total = toNumber(totalAmount, &totalOk);
    const double count = toNumber(quantity, &quantityOk);
    if (!totalOk || !quantityOk || count == 0.0)
        return std::nullopt;
    const double unitPrice = total / count;
    // Example: a total of 234 over a quantity of 2 gives 117 with tax, and 117 / 1.17 gives 100
    // without tax. The rate on a goods record plays no part.
    ReversePrices prices{numberText(unitPrice),
                         ladderPriceNumberText(unitPrice / kCalculatorTaxFactor, LadderKind::Full)};
    if (prices.taxIncludedPrice.isEmpty() || prices.taxExcludedPrice.isEmpty())
        return std::nullopt;
    return prices;
}

std::optional<QString> priceIncludingTaxAtFixedRate(const QString& taxExcludedPrice) {
    bool ok = false;
    const double price = toNumber(taxExcludedPrice, &ok);
    // A text that fails to parse skips the product and leaves empty text, which the test below
    // turns into an empty optional.
    const QString text = ok ? numberText(price * kCalculatorTaxFactor) : QString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace hemlun
