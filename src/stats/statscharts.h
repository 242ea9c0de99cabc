#pragma once

#include "stats/statstable.h"

class QChart;

namespace statscharts {

// The chart of a statistics table: for months, quarters and years, columns of 不含税金额 stacked by
// tax rate with a line of 价税合计 over them; for buyers and goods, a bar of 价税合计 for each of
// the largest ten. The caller owns the chart.
QChart* chartOf(const StatsTable& table);

} // namespace statscharts
