#pragma once

#include "base/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the commands that take "--option value" pairs share: reading the pairs, and the date range
// --from/--to of the export and the statistics.
namespace commandoptions {

struct DateRange;

// Reads `args` from index `first` on as pairs of an option among `known` and its value, handing
// each to `take`, whose failure stops the reading. With `dates`, --from and --to are known too and
// go there. Refused when an option is unknown or lacks its value; `take`'s failure when it refused
// one.
Status read(const QStringList& args, int first, const QStringList& known,
            const std::function<Status(const QString& option, const QString& value)>& take,
            DateRange* dates = nullptr);

// A wrong argument, in the words the command prints.
Status wrongArgument(const QString& why);

// An invoice date range: --from and --to, each yyyy-MM-dd, both ends included.
struct DateRange {
    std::optional<QDate> from;
    std::optional<QDate> to;

    static bool isOption(const QString& option);
    // Takes the value of --from or --to; refused when it is no such date.
    Status take(const QString& option, const QString& value);
    // Refused when --from is later than --to.
    Status check() const;
    // Sets a filter's range of 开票日期.
    template <typename Filter>
    void applyTo(Filter& filter) const {
        filter.from = from;
        filter.to = to;
    }
};

} // namespace commandoptions
