#include "store/tables.h"

#include "store/invoicekinds.h"
#include "store/recordfields.h"

namespace tables {
namespace {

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

} // namespace tables

namespace records {

namespace {

// 票种, added in version 13: every invoice has one, those stored before taken as 专用发票.
Field<InvoiceHeader> invoiceKind() {
    return {{QStringLiteral("票种"), tables::Type::Text, tables::Role::Plain, false,
             QStringLiteral("'%1'").arg(invoicekinds::special()), 13},
            &detail::readMember<&InvoiceHeader::kind>,
            [](const InvoiceHeader& h) {
                return QVariant(h.kind.isEmpty() ? invoicekinds::special() : h.kind);
            }};
}

// 税率类型, added in version 13: a line written without one gets the kind its 税率 implies, as the
// lines stored before were given theirs.
Field<InvoiceLine> rateKind() {
    return {{QStringLiteral("税率类型"), tables::Type::Text, tables::Role::Plain, false, {}, 13},
            &detail::readMember<&InvoiceLine::rateKind>,
            [](const InvoiceLine& l) {
                return QVariant(l.rateKind.isEmpty() ? invoicekinds::derivedRateKind(l.taxRate) : l.rateKind);
            }};
}

} // namespace

const Mapping<InvoiceHeader>& invoiceHeader() {
    using H = InvoiceHeader;
    static const Mapping<H> m{key<&H::id>(),
                              text<&H::number>(QStringLiteral("发票号")),
                              text<&H::checkCode>(QStringLiteral("校验码")),
                              date<&H::date>(QStringLiteral("开票日期")),
                              text<&H::areaCode>(QStringLiteral("地区代码")),
                              number<&H::totalNet>(QStringLiteral("不含税总额"), tables::Role::Money),
                              number<&H::totalTax>(QStringLiteral("总税额"), tables::Role::Money),
                              number<&H::total>(QStringLiteral("总金额"), tables::Role::Money),
                              text<&H::sellerId>(QStringLiteral("销货ID")),
                              text<&H::buyerId>(QStringLiteral("购货ID")),
                              text<&H::version>(QStringLiteral("版本号")),
                              text<&H::payee>(QStringLiteral("X_收款人")),
                              text<&H::reviewer>(QStringLiteral("X_复核")),
                              text<&H::drawer>(QStringLiteral("X_开票人")),
                              textAt<&H::remarks, 0>(QStringLiteral("X_备注1")),
                              textAt<&H::remarks, 1>(QStringLiteral("X_备注2")),
                              textAt<&H::remarks, 2>(QStringLiteral("X_备注3")),
                              textAt<&H::remarks, 3>(QStringLiteral("X_备注4")),
                              invoiceKind(),
                              rowVersion<&H::rowVersion>(6)};
    return m;
}

const Mapping<CipherArea>& cipherArea() {
    using C = CipherArea;
    static const Mapping<C> m{unmapped<C>({QStringLiteral("发票号")}),
                              textAt<&C::lines, 0>(QStringLiteral("密码区1")),
                              textAt<&C::lines, 1>(QStringLiteral("密码区2")),
                              textAt<&C::lines, 2>(QStringLiteral("密码区3")),
                              textAt<&C::lines, 3>(QStringLiteral("密码区4"))};
    return m;
}

const Mapping<InvoiceLine>& invoiceLine() {
    using L = InvoiceLine;
    static const Mapping<L> m{key<&L::id>(),
                              text<&L::invoiceNumber>(QStringLiteral("发票号")),
                              text<&L::goodsName>(QStringLiteral("商品名称")),
                              text<&L::specModel>(QStringLiteral("规格型号")),
                              text<&L::unit>(QStringLiteral("单位")),
                              text<&L::quantity>(QStringLiteral("数量"), tables::Role::Quantity),
                              number<&L::unitPrice>(QStringLiteral("单价")),
                              number<&L::unitPriceWithTax>(QStringLiteral("含税单价")),
                              number<&L::amount>(QStringLiteral("金额"), tables::Role::Money),
                              number<&L::taxRate>(QStringLiteral("税率")),
                              number<&L::tax>(QStringLiteral("税额"), tables::Role::Money),
                              number<&L::totalWithTax>(QStringLiteral("含税总额"), tables::Role::Money),
                              rateKind()};
    return m;
}

namespace {

// A buyer's columns are G_…, a seller's X_…, and only a seller has a payee, reviewer and drawer.
Mapping<Party> partyFields(const QString& prefix, bool withStaff) {
    QVector<Field<Party>> fields{key<&Party::id>(), text<&Party::name>(prefix + QStringLiteral("名称")),
                                text<&Party::taxId>(prefix + QStringLiteral("识别号")),
                                text<&Party::addressPhone>(prefix + QStringLiteral("地址电话")),
                                text<&Party::bank>(prefix + QStringLiteral("开户行"))};
    if (withStaff)
        fields << text<&Party::payee>(prefix + QStringLiteral("收款人"))
               << text<&Party::reviewer>(prefix + QStringLiteral("复核"))
               << text<&Party::drawer>(prefix + QStringLiteral("开票人"));
    return Mapping<Party>(fields);
}

} // namespace

const Mapping<Party>& buyer() {
    static const Mapping<Party> m = partyFields(QStringLiteral("G_"), false);
    return m;
}

const Mapping<Party>& seller() {
    static const Mapping<Party> m = partyFields(QStringLiteral("X_"), true);
    return m;
}

const Mapping<Goods>& goods() {
    using G = Goods;
    static const Mapping<G> m{key<&G::id>(),
                              text<&G::name>(QStringLiteral("商品名称")),
                              text<&G::specModel>(QStringLiteral("规格型号")),
                              text<&G::unit>(QStringLiteral("单位")),
                              number<&G::priceWithTax>(QStringLiteral("含税单价")),
                              number<&G::priceNet>(QStringLiteral("不含税单价")),
                              number<&G::taxRate>(QStringLiteral("税率"))};
    return m;
}

const Mapping<User>& user() {
    using U = User;
    static const Mapping<U> m{key<&U::id>(), text<&U::name>(QStringLiteral("用户名")),
                              text<&U::passwordHash>(QStringLiteral("密码"))};
    return m;
}

const Mapping<TemplateFolder>& templateFolder() {
    using T = TemplateFolder;
    static const Mapping<T> m{text<&T::name>(QStringLiteral("模板名称")),
                              text<&T::selected>(QStringLiteral("是否选择"))};
    return m;
}

// Unset values mean "not moved, not stretched", so a row written by hand with only a name prints
// exactly as an uncalibrated printer.
const Mapping<PrinterCalibration>& calibration() {
    using C = PrinterCalibration;
    const auto numberWithDefault = [](const char* name, const char* value) {
        return tables::Column{QString::fromUtf8(name), tables::Type::Number, tables::Role::Plain, false,
                              QString::fromLatin1(value)};
    };
    static const Mapping<C> m{
        field<&C::printer>({QStringLiteral("打印机"), tables::Type::Text, tables::Role::Plain, true}),
        field<&C::offsetXMm>(numberWithDefault("左右偏移", "0")),
        field<&C::offsetYMm>(numberWithDefault("上下偏移", "0")),
        field<&C::scaleXPercent>(numberWithDefault("横向缩放", "100")),
        field<&C::scaleYPercent>(numberWithDefault("纵向缩放", "100"))};
    return m;
}

const Mapping<StockRoll>& stockRoll() {
    using S = StockRoll;
    static const Mapping<S> m{key<&S::id>(),
                              text<&S::code>(QStringLiteral("发票代码")),
                              text<&S::kind>(QStringLiteral("票种")),
                              text<&S::first>(QStringLiteral("起始号码")),
                              text<&S::last>(QStringLiteral("终止号码")),
                              text<&S::received>(QStringLiteral("领用日期"), tables::Role::Date)};
    return m;
}

const Mapping<VoidMark>& voidMark() {
    using V = VoidMark;
    static const Mapping<V> m{unmapped<V>({QStringLiteral("ID"), tables::Type::Key}),
                              text<&V::number>(QStringLiteral("发票号")),
                              text<&V::reason>(QStringLiteral("作废原因")),
                              text<&V::account>(QStringLiteral("作废账户")),
                              text<&V::workstation>(QStringLiteral("作废工作站")),
                              text<&V::time>(QStringLiteral("作废时间"))};
    return m;
}

const Mapping<RedLetterLink>& redLetterLink() {
    using R = RedLetterLink;
    static const Mapping<R> m{unmapped<R>({QStringLiteral("ID"), tables::Type::Key}),
                              text<&R::number>(QStringLiteral("发票号")),
                              text<&R::originalCode>(QStringLiteral("原发票代码")),
                              text<&R::originalNumber>(QStringLiteral("原发票号")),
                              text<&R::noticeNumber>(QStringLiteral("红字信息表编号"))};
    return m;
}

const Mapping<LogEntry>& logEntry() {
    using L = LogEntry;
    static const Mapping<L> m{key<&L::id>(),
                              text<&L::time>(QStringLiteral("时间")),
                              text<&L::account>(QStringLiteral("账户")),
                              text<&L::workstation>(QStringLiteral("工作站")),
                              text<&L::action>(QStringLiteral("操作")),
                              text<&L::object>(QStringLiteral("对象")),
                              text<&L::content>(QStringLiteral("内容"))};
    return m;
}

} // namespace records

namespace tables {

const Table& invoiceHeaders() {
    static const Table t{QStringLiteral("主信息"),
                         records::invoiceHeader().columns(),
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
                         records::cipherArea().columns(),
                         {index("密码区_发票号", "发票号")}};
    return t;
}

const Table& invoiceLines() {
    static const Table t{QStringLiteral("开出商品明细"),
                         records::invoiceLine().columns(),
                         {index("开出商品明细_发票号", "发票号"), linesByRate()}};
    return t;
}

const Table& buyers() {
    static const Table t{QStringLiteral("购货单位"),
                         records::buyer().columns(),
                         {index("购货单位_名称", "G_名称")}};
    return t;
}

const Table& sellers() {
    static const Table t{QStringLiteral("销货单位"),
                         records::seller().columns(),
                         {index("销货单位_名称", "X_名称")}};
    return t;
}

const Table& goods() {
    static const Table t{QStringLiteral("商品信息"),
                         records::goods().columns(),
                         {}};
    return t;
}

const Table& users() {
    static const Table t{QStringLiteral("用户表"),
                         records::user().columns(),
                         {{QStringLiteral("用户表_用户名"), QStringLiteral("用户名"), false, true}}};
    return t;
}

const Table& printOptions() {
    static const Table t{QStringLiteral("打印选项"), {{QStringLiteral("打印选项")}}, {}};
    return t;
}

const Table& templateFolders() {
    static const Table t{QStringLiteral("模板路径"), records::templateFolder().columns(), {}};
    return t;
}

const Table& calibrations() {
    static const Table t{QStringLiteral("打印机校准"), records::calibration().columns(), {}, 2};
    return t;
}

// The rolls of pre-printed stock received: each sheet carries its 发票代码 and a number of the roll's
// range, both printed by the tax office. The numbers keep the width they were typed with
// (00000001), so they compare as the invoices' 发票号 are written.
const Table& stockRolls() {
    static const Table t{QStringLiteral("发票领用存"),
                         records::stockRoll().columns(),
                         {index("发票领用存_发票代码", "发票代码")},
                         10};
    return t;
}

// The invoices voided (作废): each kept as it was in 主信息 with its lines, marked here once with
// why, by whom, on which workstation and when.
const Table& voidMarks() {
    static const Table t{QStringLiteral("作废发票"),
                         records::voidMark().columns(),
                         {{QStringLiteral("作废发票_发票号"), QStringLiteral("发票号"), true}},
                         12};
    return t;
}

// The red-letter invoices (红字), each linked once to the invoice it corrects; an original's
// red-letter invoices are found by its 发票号.
const Table& redLetterLinks() {
    static const Table t{QStringLiteral("红字发票"),
                         records::redLetterLink().columns(),
                         {{QStringLiteral("红字发票_发票号"), QStringLiteral("发票号"), true},
                          index("红字发票_原发票号", "原发票号")},
                         13};
    return t;
}

// Who did what: one row per action, written in the transaction of the change it tells of. The log
// window pages it newest first, within a period and by account, action or object; an invoice's
// history reads its 发票号's rows.
const Table& operationLog() {
    static const Table t{QStringLiteral("操作日志"),
                         records::logEntry().columns(),
                         {index("操作日志_时间", "时间, ID"),
                          index("操作日志_账户", "账户, 时间, ID"),
                          index("操作日志_操作", "操作, 时间, ID"),
                          index("操作日志_对象", "对象, 时间, ID")},
                         14};
    return t;
}

const QVector<const Table*>& all() {
    static const QVector<const Table*> tables = {
        &invoiceHeaders(), &cipherAreas(),    &invoiceLines(), &buyers(),         &sellers(),
        &goods(),          &users(),          &printOptions(), &templateFolders(), &calibrations(),
        &stockRolls(),     &voidMarks(),      &redLetterLinks(), &operationLog()};
    return tables;
}

QString insertStatement(const Table& table, bool withKey) {
    const QStringList names = table.names(withKey);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
        .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QString updateStatement(const Table& table, const QString& where, const QStringList& kept) {
    QStringList sets;
    for (const QString& name : table.names(false)) {
        if (name != where && !kept.contains(name))
            sets << name + QStringLiteral("=?");
    }
    for (const Column& c : table.columns) {
        if (c.type == Type::RowVersion)
            sets << QStringLiteral("%1=%1+1").arg(c.name);
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table.name, sets.join(QLatin1Char(',')), where);
}

} // namespace tables
