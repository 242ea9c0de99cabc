#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the commands that take "--option value" pairs share: reading the pairs, and the date range
// --from/--to of the export and the statistics.
namespace commandoptions {

// Reads `args` from index `first` on as pairs of an option among `known` and its value, handing
// each to `take`, which returns false (with `problem` set) to stop. False when an option is
// unknown, lacks its value or was refused.
bool read(const QStringList& args, int first, const QStringList& known,
          const std::function<bool(const QString& option, const QString& value)>& take, QString* problem);

// An invoice date range: --from and --to, each yyyy-MM-dd, both ends included.
struct DateRange {
    std::optional<QDate> from;
    std::optional<QDate> to;

    static bool isOption(const QString& option);
    // Takes the value of --from or --to; false (with `problem` set) when it is no such date.
    bool take(const QString& option, const QString& value, QString* problem);
    // False (with `problem` set) when --from is later than --to.
    bool check(QString* problem) const;
};

} // namespace commandoptions
