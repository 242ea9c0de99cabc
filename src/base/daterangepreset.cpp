/*
 * Turns the date-range presets into first and last days and back. dateRangeOf works from the first
 * day of today's month, quarter and year. presetOf finds the preset that gives exactly a typed
 * range by trying each one through dateRangeOf.
 */
#include "base/daterangepreset.h"

namespace hemlun {

const QStringList& dateRangePresetNames() {
    // The order must follow the enum, because a preset's position picks its name.
    static const QStringList names = {
        QStringLiteral("不限"),   QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("本季度"),
        QStringLiteral("上季度"), QStringLiteral("本年"), QStringLiteral("上年"), QStringLiteral("自定义")};
    return names;
}

std::pair<QDate, QDate> dateRangeOf(DateRangePreset preset, const QDate& today) {
    const QDate month(today.year(), today.month(), 1);
    // First month of the quarter: for August, (8-1)/3*3+1 = 7, so the quarter starts on 1 July.
    const QDate quarter(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
    const QDate year(today.year(), 1, 1);
    switch (preset) {
    case DateRangePreset::ThisMonth:
        // Each last day is the next start minus one day, so month lengths and leap years need no
        // table: February 2024 ends on the 29th.
        return {month, month.addMonths(1).addDays(-1)};
    case DateRangePreset::LastMonth:
        // LastMonth crosses the year: in January 2024 it runs from 1 to 31 December 2023.
        return {month.addMonths(-1), month.addDays(-1)};
    case DateRangePreset::ThisQuarter:
        return {quarter, quarter.addMonths(3).addDays(-1)};
    case DateRangePreset::LastQuarter:
        return {quarter.addMonths(-3), quarter.addDays(-1)};
    case DateRangePreset::ThisYear:
        return {year, year.addYears(1).addDays(-1)};
    case DateRangePreset::LastYear:
        return {year.addYears(-1), year.addDays(-1)};
    case DateRangePreset::All:
    case DateRangePreset::Custom:
        break;
    }
    // All and Custom give the default-constructed pair, whose dates are invalid.
    return {};
}

DateRangePreset presetOf(const QDate& first, const QDate& last, const QDate& today) {
    // With a valid today each of these six ranges has valid dates, so invalid bounds end as
    // Custom, never All.
    for (DateRangePreset preset :
         {DateRangePreset::ThisMonth, DateRangePreset::LastMonth, DateRangePreset::ThisQuarter,
          DateRangePreset::LastQuarter, DateRangePreset::ThisYear, DateRangePreset::LastYear})
        if (dateRangeOf(preset, today) == std::pair(first, last))
            return preset;
    return DateRangePreset::Custom;
}

} // namespace hemlun
