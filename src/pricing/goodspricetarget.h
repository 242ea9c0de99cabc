#pragma once

#include <QString>

// Where the reverse calculator's 确认 puts its two prices: the goods add/edit window.
class GoodsPriceTarget {
public:
    virtual ~GoodsPriceTarget() = default;
    // Shows both prices as given. Neither is derived from the other and the rate is left alone, so
    // the window may show a rate other than the calculator's 17 percent beside them.
    virtual void setGoodsPrices(const QString& taxIncludedPrice, const QString& taxExcludedPrice) = 0;
};
