/*
 * Converts between the stored option string and a vector of flags, one flag for each
 * comma-separated position.
 */
#include "printing/printoptions.h"

#include "base/numbertext.h"

#include <QStringList>

namespace printing {

PrintFlags parseOptionString(const QString& value) {
    PrintFlags flags;
    const QStringList parts = value.split(QLatin1Char(','));
    flags.reserve(parts.size());
    for (const QString& part : parts) {
        bool ok = false;
        const double v = hemlun::toNumber(part, &ok);
        // Only text that parses as exactly 1 turns a position on. An empty value still yields one
        // position, and it is off.
        flags.append(ok && v == 1.0);
    }
    return flags;
}

QString optionStringOf(const PrintFlags& flags) {
    QStringList parts;
    parts.reserve(flags.size());
    for (bool on : flags)
        parts << (on ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(QLatin1Char(','));
}

} // namespace printing
