#include "app/commandoptions.h"

namespace commandoptions {

bool read(const QStringList& args, int first, const QStringList& known,
          const std::function<bool(const QString& option, const QString& value)>& take, QString* problem) {
    for (int i = first; i < args.size(); ++i) {
        const QString& option = args[i];
        if (!known.contains(option)) {
            *problem = QStringLiteral("未知的参数：%1").arg(option);
            return false;
        }
        if (i + 1 >= args.size()) {
            *problem = QStringLiteral("参数 %1 缺少取值。").arg(option);
            return false;
        }
        if (!take(option, args[++i]))
            return false;
    }
    return true;
}

bool DateRange::isOption(const QString& option) {
    return option == QLatin1String("--from") || option == QLatin1String("--to");
}

bool DateRange::take(const QString& option, const QString& value, QString* problem) {
    const QDate d = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        *problem = QStringLiteral("日期“%1”无效，请写作 yyyy-MM-dd。").arg(value);
        return false;
    }
    (option == QLatin1String("--from") ? from : to) = d;
    return true;
}

bool DateRange::check(QString* problem) const {
    if (from && to && *from > *to) {
        *problem = QStringLiteral("开始日期 %1 晚于结束日期 %2。")
                       .arg(from->toString(Qt::ISODate), to->toString(Qt::ISODate));
        return false;
    }
    return true;
}

} // namespace commandoptions
