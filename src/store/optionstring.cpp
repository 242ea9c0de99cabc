/*
 * Converts between the comma-joined print option string and a vector of flags; isOn reads one flag
 * and treats any position outside the vector as off.
 */
#include "store/optionstring.h"

#include <QStringList>

namespace options {

QVector<bool> parse(const QString& value) {
    QVector<bool> flags;
    const QStringList parts = value.split(QLatin1Char(','));
    flags.reserve(parts.size());
    for (const QString& part : parts) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        // An empty value splits into one empty part, so parse returns one off flag rather than
        // none.
        flags.append(ok && v == 1.0);
    }
    return flags;
}

bool isOn(const QVector<bool>& flags, int position) {
    return position >= 0 && position < flags.size() && flags[position];
}

QString write(const QVector<bool>& flags) {
    QStringList parts;
    parts.reserve(flags.size());
    for (bool on : flags)
        parts << (on ? QStringLiteral("1") : QStringLiteral("0"));
    return parts.join(QLatin1Char(','));
}

} // namespace options
