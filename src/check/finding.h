#pragma once

#include <QString>
#include <QStringList>

// One thing the data check found wrong: its kind, the invoice number or the name it concerns, and
// what is wrong, in the operator's words.
namespace datacheck {

// In the order the check lists them.
enum class Kind {
    Totals,         // header totals differ from the sums of the lines
    OrphanLines,    // lines whose invoice is gone
    OrphanCipher,   // cipher rows whose invoice is gone
    OrphanVoidMark, // a void mark whose invoice is gone
    RedLetter,      // a red-letter invoice whose original is gone, or an original credited below zero
    MissingBuyer,   // 购货ID names no buyer
    MissingSeller,  // 销货ID names no seller
    UnreadableDate, // 开票日期 that cannot be read
    UntidyDate,     // 开票日期 readable but not stored as yyyy-MM-dd
    RepeatedNumber, // one 发票号 on several invoices
    UntidyNumber,   // a 发票号 that is not what the form lets an operator type
    UnreadableAmount, // a money column holding something that is no number
    PartCent,       // a line's 金额 or 税额 with a part of a cent
    UnreadableRate, // a line's 税率 that cannot be read
    UntidyRate,     // a line's 税率 readable but not stored as its fraction
    LineTolerance,  // a line's 税额 or 含税总额 out of tolerance with its 金额 and 税率
    TaxNumber,      // a buyer's or seller's 纳税人识别号 fails its check
    GoodsPrice,     // 不含税单价 is not 含税单价 ÷ (1 + 税率)
    ForeignObject,  // a trigger, view or rule the program did not make
};
inline constexpr int kKindCount = 19;

// What a finding leads to, so that a window can open it.
struct Target {
    enum class What { Nothing, Invoice, Buyer, Seller, Goods };
    What what = What::Nothing;
    QString number; // an invoice's 发票号
    qint64 id = 0;  // a party's or goods' ID
};

struct Finding {
    Kind kind = Kind::Totals;
    QString key;    // 发票号, or the name of the party or goods
    QString detail; // what is wrong
    Target target;
};

// The kind as the window and the command name it: "合计与明细不符" …
QString kindName(Kind kind);

// The command's line for a finding: kind, key and detail separated by tabs.
QString line(const Finding& finding);

// Fields joined by tabs into one line; a tab or line break inside a field (a name may hold one)
// becomes a blank, so that the line keeps its number of fields.
QString tabSeparated(const QStringList& fields);

} // namespace datacheck
