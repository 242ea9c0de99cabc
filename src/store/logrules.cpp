#include "store/logrules.h"

#include "store/tables.h"

#include <QStringList>

namespace logrules {

const QStringList& actions() {
    static const QStringList all = {kCreated, kChanged,  kDeleted,  kPrinted,  kVoided, kUnvoided,
                                    kRedLetter, kImported, kRestored, kRepaired, kAccount};
    return all;
}

QString changedFields(const QString& differs) {
    // '；' || NULL is NULL on both engines: an unchanged column adds nothing, and the leading
    // separator is cut off at the end.
    QStringList parts;
    for (const tables::Column& column : tables::invoiceHeaders().columns) {
        if (column.isBookkeeping())
            continue;
        const QString before = QStringLiteral("OLD.") + column.name;
        const QString after = QStringLiteral("NEW.") + column.name;
        parts << QStringLiteral("coalesce('；' || CASE WHEN %1 THEN '%2：' || hemlun_log_text(%3) || '→' || "
                                "hemlun_log_text(%4) END, '')")
                     .arg(differs.arg(before, after), column.name, before, after);
    }
    return QStringLiteral("substr(%1, 2)").arg(parts.join(QStringLiteral(" || ")));
}

QString accountChange(const QString& differs) {
    return QStringLiteral("substr(coalesce('；' || CASE WHEN %1 THEN '用户名：' || coalesce(OLD.用户名, '') || '→' || "
                          "coalesce(NEW.用户名, '') END, '') || coalesce('；' || CASE WHEN %2 THEN CASE WHEN NEW.密码 "
                          "IS NULL THEN '清除密码' ELSE '%3' END END, ''), 2)")
        .arg(differs.arg(QStringLiteral("OLD.用户名"), QStringLiteral("NEW.用户名")),
             differs.arg(QStringLiteral("OLD.密码"), QStringLiteral("NEW.密码")), kPasswordChanged);
}

QString renamed(const QString& from, const QString& to) {
    return QStringLiteral("用户名：%1→%2").arg(from, to);
}

} // namespace logrules
