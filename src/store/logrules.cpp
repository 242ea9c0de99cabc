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

namespace {

// A function, not a variable: the server's statements are put together while static objects are
// still being made.
QString lineName() {
    return QStringLiteral("商品名称");
}

// What a line shown whole holds besides its name: the columns an operator tells lines apart by.
const QStringList& lineSummary() {
    static const QStringList columns = {QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("数量"),
                                        QStringLiteral("单价"),     QStringLiteral("金额"), QStringLiteral("税率"),
                                        QStringLiteral("税额")};
    return columns;
}

// "<what>：商品名称：钢材，数量：2，…" of the line `row` (NEW or OLD), its empty columns left out.
QString lineWhole(const QString& what, const QString& row) {
    QString text = QStringLiteral("'%1：%2：' || hemlun_log_text(%3.%2)").arg(what, lineName(), row);
    for (const QString& column : lineSummary())
        text += QStringLiteral(" || coalesce('，%1：' || nullif(hemlun_log_text(%2.%1), ''), '')").arg(column, row);
    return text;
}

} // namespace

QString lineAdded() {
    return lineWhole(QStringLiteral("新增商品明细"), QStringLiteral("NEW"));
}

QString lineRemoved() {
    return lineWhole(QStringLiteral("删除商品明细"), QStringLiteral("OLD"));
}

QString lineChanged(const QString& differs) {
    const auto moved = [&](const QString& column) {
        return differs.arg(QStringLiteral("OLD.") + column, QStringLiteral("NEW.") + column);
    };
    const auto change = [](const QString& column) {
        return QStringLiteral("hemlun_log_text(OLD.%1) || '→' || hemlun_log_text(NEW.%1)").arg(column);
    };
    const QString name = lineName();
    QStringList anyMoved{moved(name)};
    QString others;
    for (const tables::Column& column : tables::invoiceLines().columns) {
        if (column.isBookkeeping() || column.name == name || column.name == QStringLiteral("发票号"))
            continue;
        anyMoved << moved(column.name);
        others += QStringLiteral(" || coalesce('，%1：' || CASE WHEN %2 THEN %3 END, '')")
                      .arg(column.name, moved(column.name), change(column.name));
    }
    return QStringLiteral("CASE WHEN %1 THEN '修改商品明细：%2：' || CASE WHEN %3 THEN %4 ELSE "
                          "hemlun_log_text(OLD.%2) END%5 ELSE '' END")
        .arg(anyMoved.join(QStringLiteral(" OR ")), name, moved(name), change(name), others);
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
