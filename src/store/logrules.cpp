/*
 * Builds the SQL text that the log triggers evaluate for a change's 内容, plus the column lists an
 * engine that assembles that text itself walks through. Each builder fills the dialect's `differs`
 * template with OLD.x and NEW.x, so one rule gives the same text on both engines. The lists are
 * worked out once, on first call, from the table definitions and kept in function-local statics.
 */
#include "store/logrules.h"

#include "store/tables.h"

#include <QStringList>

namespace logrules {

const QStringList& actions() {
    static const QStringList all = {kCreated, kChanged,  kDeleted,  kPrinted,  kVoided, kUnvoided,
                                    kRedLetter, kImported, kRestored, kRepaired, kAccount};
    return all;
}

const QStringList& headerColumns() {
    static const QStringList columns = tables::invoiceHeaders().names(false);
    return columns;
}

const QStringList& lineColumns() {
    // The name leads and is skipped when met again in table order, and 发票号 is dropped, so a table
    // of 发票号, 商品名称, 数量 gives 商品名称, 数量.
    static const QStringList columns = [] {
        QStringList names{QStringLiteral("商品名称")};
        for (const QString& name : tables::invoiceLines().names(false)) {
            if (name != names.first() && name != QStringLiteral("发票号"))
                names << name;
        }
        return names;
    }();
    return columns;
}

const QStringList& lineSummaryColumns() {
    static const QStringList columns = {QStringLiteral("商品名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                                        QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("金额"),
                                        QStringLiteral("税率"),     QStringLiteral("税额")};
    return columns;
}

QString changedFields(const QString& differs) {
    // '；' || NULL is NULL on both engines: an unchanged column adds nothing, and the leading
    // separator is cut off at the end.
    QStringList parts;
    for (const QString& column : headerColumns()) {
        const QString before = QStringLiteral("OLD.") + column;
        const QString after = QStringLiteral("NEW.") + column;
        // When the two values are equal, the CASE and the whole piece are NULL, and coalesce turns
        // that into ''. A changed column X gives '；X：old→new'.
        parts << QStringLiteral("coalesce('；' || CASE WHEN %1 THEN '%2：' || hemlun_log_text(%3) || '→' || "
                                "hemlun_log_text(%4) END, '')")
                     .arg(differs.arg(before, after), column, before, after);
    }
    // substr from 2 drops the first character, the full-width '；' of the first changed column.
    // With nothing changed, the text is '' and stays ''.
    return QStringLiteral("substr(%1, 2)").arg(parts.join(QStringLiteral(" || ")));
}

namespace {

// "<what>：商品名称：钢材，数量：2，…" of the line `row` (NEW or OLD), its empty columns left out.
QString lineWhole(const QString& what, const QString& row) {
    const QStringList& columns = lineSummaryColumns();
    // The name is always written, even when empty. Each further column is left out when its text
    // is empty, so a line with 商品名称 钢材, 数量 2 and nothing else reads '新增商品明细：商品名称：钢材，数量：2'.
    QString text = QStringLiteral("'%1：%2：' || hemlun_log_text(%3.%2)").arg(what, columns.first(), row);
    for (const QString& column : columns.mid(1))
        text += QStringLiteral(" || coalesce('，%1：' || nullif(hemlun_log_text(%2.%1), ''), '')").arg(column, row);
    return text;
}

} // namespace

QString lineAdded() {
    return lineWhole(kLineAdded, QStringLiteral("NEW"));
}

QString lineRemoved() {
    return lineWhole(kLineRemoved, QStringLiteral("OLD"));
}

QString lineChanged(const QString& differs) {
    const auto moved = [&](const QString& column) {
        return differs.arg(QStringLiteral("OLD.") + column, QStringLiteral("NEW.") + column);
    };
    const auto change = [](const QString& column) {
        return QStringLiteral("hemlun_log_text(OLD.%1) || '→' || hemlun_log_text(NEW.%1)").arg(column);
    };
    const QString name = lineColumns().first();
    // The test covers every column, the name included, so when nothing differs the result is ''
    // rather than a bare heading.
    QStringList anyMoved{moved(name)};
    QString others;
    for (const QString& column : lineColumns().mid(1)) {
        anyMoved << moved(column);
        others += QStringLiteral(" || coalesce('，%1：' || CASE WHEN %2 THEN %3 END, '')")
                      .arg(column, moved(column), change(column));
    }
    // The name always appears: as old→new when it moved, as its old value otherwise. A line whose
    // 数量 went from 1 to 2 reads '修改商品明细：商品名称：螺栓，数量：1→2'.
    return QStringLiteral("CASE WHEN %1 THEN '%6：%2：' || CASE WHEN %3 THEN %4 ELSE "
                          "hemlun_log_text(OLD.%2) END%5 ELSE '' END")
        .arg(anyMoved.join(QStringLiteral(" OR ")), name, moved(name), change(name), others, kLineChanged);
}

QString accountChange(const QString& differs) {
    // The password part never shows either value. A NULL new password gives '清除密码', and any other
    // change gives kPasswordChanged; substr again drops the leading '；'.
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
