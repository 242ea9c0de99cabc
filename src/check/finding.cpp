/*
 * Gives each kind of finding its display name and turns a finding into one tab-separated line of
 * kind name, key and detail. Tabs and line breaks inside the fields become blanks, so every line
 * keeps its three fields.
 */
#include "check/finding.h"

namespace datacheck {

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::Totals:
        return QStringLiteral("合计与明细不符");
    case Kind::OrphanLines:
        return QStringLiteral("明细无对应发票");
    case Kind::OrphanCipher:
        return QStringLiteral("密码区无对应发票");
    case Kind::OrphanVoidMark:
        return QStringLiteral("作废标记无对应发票");
    case Kind::RedLetter:
        return QStringLiteral("红字发票有误");
    case Kind::MissingBuyer:
        return QStringLiteral("购货单位不存在");
    case Kind::MissingSeller:
        return QStringLiteral("销货单位不存在");
    case Kind::UnreadableDate:
        return QStringLiteral("开票日期无法识别");
    case Kind::UntidyDate:
        return QStringLiteral("日期格式不规范");
    case Kind::RepeatedNumber:
        return QStringLiteral("发票号重复");
    case Kind::UntidyNumber:
        return QStringLiteral("发票号不规范");
    case Kind::UnreadableAmount:
        return QStringLiteral("金额不是数字");
    case Kind::PartCent:
        return QStringLiteral("明细金额不足一分");
    case Kind::UnreadableRate:
        return QStringLiteral("税率无法识别");
    case Kind::UntidyRate:
        return QStringLiteral("税率格式不规范");
    case Kind::LineTolerance:
        return QStringLiteral("明细税额或价税合计不符");
    case Kind::TaxNumber:
        return QStringLiteral("纳税人识别号有误");
    case Kind::GoodsPrice:
        return QStringLiteral("不含税单价不符");
    case Kind::ForeignObject:
        return QStringLiteral("外来触发器或视图");
    }
    // Reached only for a value outside the enum, which then gets an empty name.
    return QString();
}

QString tabSeparated(const QStringList& fields) {
    QStringList clean;
    // Each field is taken by value, so the caller's list is left unchanged; {"a\tb", "c"} gives "a
    // b", a tab, then "c".
    for (QString field : fields) {
        for (QChar& c : field) {
            // Carriage returns are blanked too, so a Windows line break inside a field cannot
            // split the line either.
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        }
        clean << field;
    }
    return clean.join(QLatin1Char('\t'));
}

QString line(const Finding& finding) {
    return tabSeparated({kindName(finding.kind), finding.key, finding.detail});
}

} // namespace datacheck
