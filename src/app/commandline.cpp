/*
 * Splits the raw arguments into the data folder, the connection options and the command's own
 * words, keeping the rest in order. It also tells a mistyped command line apart from Qt's
 * single-dash options. parse walks the arguments once; isMistyped is then asked with what parse
 * left.
 */
#include "app/commandline.h"

namespace commandline {

Result<Parsed> parse(const QStringList& arguments) {
    Parsed parsed;
    bool homeGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // After "log", --user names whose rows are shown: the command acts as no one else.
        if (a == QLatin1String("--user") && parsed.arguments.value(0) == QLatin1String("log")) {
            parsed.arguments << a;
            if (i + 1 < arguments.size())
                parsed.arguments << arguments.at(++i);
            continue;
        }
        if (a == QLatin1String("--user") || a == QLatin1String("--lock-wait")) {
            const QString value = i + 1 < arguments.size() ? arguments.at(++i) : QString();
            // A value starting with "--" is another option, not a value: `--user --home D` is
            // refused rather than taking "--home" as the name.
            if (value.trimmed().isEmpty() || value.startsWith(QLatin1String("--")))
                return Status::failure(QStringLiteral("参数 %1 缺少取值。").arg(a));
            if (a == QLatin1String("--user")) {
                if (!parsed.user.isEmpty())
                    return Status::failure(QStringLiteral("参数 --user 只能给出一次。"));
                parsed.user = value.trimmed();
                continue;
            }
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > 86400)
                return Status::failure(QStringLiteral("参数 --lock-wait 应为 1 到 86400 之间的秒数：%1").arg(value));
            // The optional is set only by an earlier --lock-wait.
            if (parsed.lockWaitSeconds)
                return Status::failure(QStringLiteral("参数 --lock-wait 只能给出一次。"));
            parsed.lockWaitSeconds = seconds;
            continue;
        }
        QString folder;
        if (a == QLatin1String("--home")) {
            // A bare --home before another option, or at the end, leaves the folder empty, which
            // is refused below.
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                folder = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--home="))) {
            folder = a.mid(7);
        } else {
            parsed.arguments << a;
            continue;
        }
        if (homeGiven)
            return Status::failure(QStringLiteral("参数 --home 只能给出一次。"));
        if (folder.isEmpty())
            return Status::failure(QStringLiteral("参数 --home 后缺少数据文件夹。"));
        homeGiven = true;
        parsed.home = folder;
    }
    return parsed;
}

bool isMistyped(const QStringList& arguments, bool isCommand) {
    if (arguments.isEmpty() || isCommand || arguments.contains(QLatin1String("--help")) ||
        arguments.contains(QLatin1String("--version")))
        return false;
    const QString& first = arguments.first();
    // Only a single-dash first word is left to Qt: "-style" gives false, while "--foo" or "foo"
    // gives true.
    return !(first.startsWith(QLatin1Char('-')) && !first.startsWith(QLatin1String("--")));
}

} // namespace commandline
