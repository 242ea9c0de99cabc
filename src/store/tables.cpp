#include "store/tables.h"

namespace tables {
namespace {

Column key() {
    return {QStringLiteral("ID"), Type::Key};
}
Column text(const char* name, Role role = Role::Plain) {
    return {QString::fromUtf8(name), Type::Text, role};
}
Column number(const char* name, Role role = Role::Plain) {
    return {QString::fromUtf8(name), Type::Number, role};
}
Column numberWithDefault(const char* name, const char* value) {
    return {QString::fromUtf8(name), Type::Number, Role::Plain, false, QString::fromLatin1(value)};
}
Column rowVersion(int sinceVersion) {
    return {kRowVersion, Type::RowVersion, Role::Plain, false, QStringLiteral("0"), sinceVersion};
}
Index index(const char* name, const char* column) {
    return {QString::fromUtf8(name), QString::fromUtf8(column)};
}

} // namespace

QStringList Table::names(bool withKey) const {
    QStringList all;
    for (const Column& c : columns) {
        if (withKey || !c.isBookkeeping())
            all << c.name;
    }
    return all;
}

QString Table::list(bool withKey) const {
    return names(withKey).join(QLatin1Char(','));
}

// The lines of an invoice by rate with their amounts: the statistics sum each invoice's lines per
// rate from this index alone, in rate order, without reading a line's row. The amounts are the
// plain columns, read into cents as the statements run: an index on the reading's SQL function would
// make the file unwritable to any tool that lacks it.
Index linesByRate() {
    return {QStringLiteral("开出商品明细_税率金额"), QStringLiteral("发票号, 税率, 金额, 税额, 含税总额")};
}

// The invoice dates stored otherwise than yyyy-MM-dd (2025/1/15, or text no date can be read
// from): a date range reads the tidy dates through the plain index as a range of text and these
// few through this one.
Index untidyDates() {
    Index untidy{QStringLiteral("主信息_开票日期_其他写法"), QStringLiteral("开票日期")};
    untidy.onlyUntidyDates = true;
    return untidy;
}

const Table& invoiceHeaders() {
    static const Table t{QStringLiteral("主信息"),
                         {key(), text("发票号"), text("校验码"), text("开票日期", Role::Date),
                          text("地区代码"), number("不含税总额", Role::Money), number("总税额", Role::Money),
                          number("总金额", Role::Money), text("销货ID"), text("购货ID"), text("版本号"),
                          text("X_收款人"), text("X_复核"), text("X_开票人"), text("X_备注1"),
                          text("X_备注2"), text("X_备注3"), text("X_备注4"), rowVersion(6)},
                         {{QStringLiteral("主信息_发票号"), QStringLiteral("发票号"), true},
                          index("主信息_开票日期", "开票日期"),
                          untidyDates(),
                          index("主信息_购货ID", "购货ID"),
                          index("主信息_销货ID", "销货ID"),
                          index("主信息_地区代码", "地区代码")}};
    return t;
}

const Table& cipherAreas() {
    static const Table t{QStringLiteral("密码区"),
                         {text("发票号"), text("密码区1"), text("密码区2"), text("密码区3"), text("密码区4")},
                         {index("密码区_发票号", "发票号")}};
    return t;
}

const Table& invoiceLines() {
    static const Table t{QStringLiteral("开出商品明细"),
                         {key(), text("发票号"), text("商品名称"), text("规格型号"), text("单位"),
                          text("数量", Role::Quantity), number("单价"), number("含税单价"),
                          number("金额", Role::Money), number("税率"), number("税额", Role::Money),
                          number("含税总额", Role::Money)},
                         {index("开出商品明细_发票号", "发票号"), linesByRate()}};
    return t;
}

const Table& buyers() {
    static const Table t{QStringLiteral("购货单位"),
                         {key(), text("G_名称"), text("G_识别号"), text("G_地址电话"), text("G_开户行")},
                         {index("购货单位_名称", "G_名称")}};
    return t;
}

const Table& sellers() {
    static const Table t{QStringLiteral("销货单位"),
                         {key(), text("X_名称"), text("X_识别号"), text("X_地址电话"), text("X_开户行"),
                          text("X_收款人"), text("X_复核"), text("X_开票人")},
                         {index("销货单位_名称", "X_名称")}};
    return t;
}

const Table& goods() {
    static const Table t{QStringLiteral("商品信息"),
                         {key(), text("商品名称"), text("规格型号"), text("单位"), number("含税单价"),
                          number("不含税单价"), number("税率")},
                         {}};
    return t;
}

const Table& users() {
    static const Table t{QStringLiteral("用户表"),
                         {key(), text("用户名"), text("密码")},
                         {{QStringLiteral("用户表_用户名"), QStringLiteral("用户名"), false, true}}};
    return t;
}

const Table& printOptions() {
    static const Table t{QStringLiteral("打印选项"), {text("打印选项")}, {}};
    return t;
}

const Table& templateFolders() {
    static const Table t{QStringLiteral("模板路径"), {text("模板名称"), text("是否选择")}, {}};
    return t;
}

// Unset values mean "not moved, not stretched", so a row written by hand with only a name prints
// exactly as an uncalibrated printer.
const Table& calibrations() {
    static const Table t{QStringLiteral("打印机校准"),
                         {{QStringLiteral("打印机"), Type::Text, Role::Plain, true},
                          numberWithDefault("左右偏移", "0"),
                          numberWithDefault("上下偏移", "0"),
                          numberWithDefault("横向缩放", "100"),
                          numberWithDefault("纵向缩放", "100")},
                         {},
                         2};
    return t;
}

// The rolls of pre-printed stock received: each sheet carries its 发票代码 and a number of the roll's
// range, both printed by the tax office. The numbers keep the width they were typed with
// (00000001), so they compare as the invoices' 发票号 are written.
const Table& stockRolls() {
    static const Table t{QStringLiteral("发票领用存"),
                         {key(), text("发票代码"), text("票种"), text("起始号码"), text("终止号码"),
                          text("领用日期", Role::Date)},
                         {index("发票领用存_发票代码", "发票代码")},
                         10};
    return t;
}

// The invoices voided (作废): each kept as it was in 主信息 with its lines, marked here once with
// why, by whom, on which workstation and when.
const Table& voidMarks() {
    static const Table t{QStringLiteral("作废发票"),
                         {key(), text("发票号"), text("作废原因"), text("作废账户"), text("作废工作站"),
                          text("作废时间")},
                         {{QStringLiteral("作废发票_发票号"), QStringLiteral("发票号"), true}},
                         12};
    return t;
}

const QVector<const Table*>& all() {
    static const QVector<const Table*> tables = {
        &invoiceHeaders(), &cipherAreas(), &invoiceLines(),    &buyers(),       &sellers(),    &goods(),
        &users(),          &printOptions(), &templateFolders(), &calibrations(), &stockRolls(), &voidMarks()};
    return tables;
}

QString insertStatement(const Table& table) {
    const QStringList names = table.names(false);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
        .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QString updateStatement(const Table& table, const QString& where) {
    QStringList sets;
    for (const QString& name : table.names(false)) {
        if (name != where)
            sets << name + QStringLiteral("=?");
    }
    for (const Column& c : table.columns) {
        if (c.type == Type::RowVersion)
            sets << QStringLiteral("%1=%1+1").arg(c.name);
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table.name, sets.join(QLatin1Char(',')), where);
}

} // namespace tables
