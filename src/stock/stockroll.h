#pragma once

#include "base/result.h"
#include "store/invoicekinds.h"
#include "store/stockstore.h"

#include <QString>

// What a roll of stock may be, wherever one is entered (the window, the command).
namespace stockroll {

inline const QString kSpecial = invoicekinds::special();
inline const QString kOrdinary = invoicekinds::ordinary();

// The 票种 a typed kind names: 专票, 专用发票 → 专用发票; 普票, 普通发票 → 普通发票; else empty.
QString kindNamed(const QString& typed);

// The roll with blanks around its texts dropped, or why it cannot be one: a 发票代码 of 10 or 12
// digits, numbers of digits only (at most 18) and of one width, the first not after the last, a
// known 票种 and a date.
Result<StockRoll> checked(StockRoll roll);

// How many sheets the roll holds.
qint64 sheets(const StockRoll& roll);

// A number of the roll written at the roll's width: 7 → 00000007.
QString numberText(const StockRoll& roll, qint64 number);

// Sorted numbers as ranges at `width` digits: 1,2,3,5 → "00000001-00000003、00000005".
QString rangesText(const QVector<qint64>& sortedNumbers, int width);

} // namespace stockroll
