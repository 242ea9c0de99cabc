#pragma once

#include "stats/statstable.h"

// The view 增值税申报汇总: per seller, 票种, 税率类型 and rate, the normal invoices, the red-letter
// invoices and the two netted, each as 张数, 金额, 税额 and 价税合计.
namespace vatreturn {

Result<StatsTable> compute(const Database& db, const StatsFilter& filter);

} // namespace vatreturn
