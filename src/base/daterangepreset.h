#pragma once

#include <QDate>
#include <QStringList>
#include <utility>

// The date ranges a list or a statistic is usually asked for, relative to today.
namespace hemlun {

enum class DateRangePreset {
    All,
    ThisMonth,
    LastMonth,
    ThisQuarter,
    LastQuarter,
    ThisYear,
    LastYear,
    Custom
};

// The names the operator chooses from, in DateRangePreset order: 不限, 本月 … 自定义.
const QStringList& dateRangePresetNames();

// The first and last day of `preset` around `today`; invalid dates for All and Custom.
std::pair<QDate, QDate> dateRangeOf(DateRangePreset preset, const QDate& today);

// The preset (本月 … 上年) whose range around `today` is exactly `first` … `last`, or Custom: dates
// typed by hand show the name of the range they make.
DateRangePreset presetOf(const QDate& first, const QDate& last, const QDate& today);

} // namespace hemlun
