/*
 * Reads option-value pairs for commands and checks their --from and --to dates. read hands each
 * pair either to the caller's take or to DateRange::take. check compares the two ends once reading
 * is done.
 */
#include "app/commandoptions.h"

namespace commandoptions {

Status wrongArgument(const QString& why) {
    return Status::failure(ErrorKind::Refused, why);
}

Status read(const QStringList& args, int first, const QStringList& known,
            const std::function<Status(const QString& option, const QString& value)>& take, DateRange* dates) {
    for (int i = first; i < args.size(); ++i) {
        const QString& option = args[i];
        const bool isDate = dates && DateRange::isOption(option);
        if (!known.contains(option) && !isDate)
            return wrongArgument(QStringLiteral("未知的参数：%1").arg(option));
        if (i + 1 >= args.size())
            return wrongArgument(QStringLiteral("参数 %1 缺少取值。").arg(option));
        // The next word is taken as the value whatever it looks like, so `--from --to` makes
        // "--to" the date, which take then refuses.
        const QString& value = args[++i];
        if (Status s = isDate ? dates->take(option, value) : take(option, value); !s)
            return s;
    }
    return Status::success();
}

bool DateRange::isOption(const QString& option) {
    return option == QLatin1String("--from") || option == QLatin1String("--to");
}

Status DateRange::take(const QString& option, const QString& value) {
    const QDate d = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return wrongArgument(QStringLiteral("日期“%1”无效，请写作 yyyy-MM-dd。").arg(value));
    (option == QLatin1String("--from") ? from : to) = d;
    return Status::success();
}

Status DateRange::check() const {
    // Equal dates pass: a range of one day.
    if (from && to && *from > *to)
        return wrongArgument(QStringLiteral("开始日期 %1 晚于结束日期 %2。")
                                 .arg(from->toString(Qt::ISODate), to->toString(Qt::ISODate)));
    return Status::success();
}

} // namespace commandoptions
