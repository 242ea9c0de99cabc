#pragma once

#include "base/listorder.h"
#include "base/listseek.h"
#include "store/database.h"
#include "store/invoicestatus.h"
#include "store/rawvalue.h"
#include "store/records.h"

#include <QDate>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace tables {
struct Table;
}

// The conditions the issued invoice list is narrowed by; a condition left unset does not narrow.
struct InvoiceFilter {
    std::optional<QString> number; // 发票号, exactly
    QString numberContains;        // 发票号 holds these characters anywhere; empty: any number
    // 发票号 from … to, both inclusive, in the numbers' text order (the order of the invoice list).
    std::optional<QString> numberFrom;
    std::optional<QString> numberTo;
    std::optional<QDate> from;     // first 开票日期, inclusive
    std::optional<QDate> to;       // last 开票日期, inclusive
    QString buyerContains;         // the buyer's name (购货单位.G_名称) contains this; empty: any buyer
    QString sellerContains; // the seller's name (销货单位.X_名称) contains this; empty: any seller
    // 总金额 in whole cents, both ends inclusive, each invoice's amount rounded to the cent as the sums
    // round it.
    std::optional<qint64> totalFromCents;
    std::optional<qint64> totalToCents;
    std::optional<InvoiceStatus> status; // unset: every status
    std::optional<QString> kind;         // 票种 (专用发票 or 普通发票); unset: either
};

// The listed columns of 主信息, in the order the invoice list and the workbook show them.
enum class InvoiceColumn {
    Number,
    CheckCode,
    Date,
    AreaCode,
    TotalNet,
    TotalTax,
    Total,
    SellerId,
    BuyerId,
    Version,
    Payee,
    Reviewer,
    Drawer,
    Remark1,
    Remark2,
    Remark3,
    Remark4,
    // Looked up in the party tables by 销货ID and 购货ID; empty when the key names no party.
    SellerName,
    BuyerName,
    // 正常, 作废 or 红字, from the marks and links; the list does not sort by it.
    Status,
    // 票种; the list does not sort by it either (no index keeps it): the two are narrowed by.
    Kind,
};
// The columns of 主信息 itself (Number … Remark4), as the workbook and the import lay them out.
inline constexpr int kInvoiceColumnCount = 17;
// Those, the two party names, the status and the 票种, as the invoice list shows them.
inline constexpr int kInvoiceListColumnCount = 21;

// One row of the invoice list: the invoice as stored and the names its party keys point to.
struct InvoiceListRow {
    qint64 id = 0; // 主信息.ID, the list's key
    InvoiceHeader header;
    QString sellerName; // 销货单位.X_名称
    QString buyerName;  // 购货单位.G_名称
    InvoiceStatus status = InvoiceStatus::Normal;
};

// No order given: the invoice list's own, newest number first.
using InvoiceOrder = std::optional<ListOrder<InvoiceColumn>>;

// The number of listed invoices and their totals, each summed in whole cents (every invoice's total
// rounded to the cent first), so the sums are exact and match the two-decimal amounts on screen.
// Voided invoices are counted among the listed but add nothing to the totals
// (invoicestatus::notVoided).
struct InvoiceListSums {
    qint64 count = 0;
    qint64 voided = 0; // of `count`, those voided
    qint64 netCents = 0;   // 不含税总额
    qint64 taxCents = 0;   // 总税额
    qint64 totalCents = 0; // 总金额
};

// Reads the issued invoices as a list: counted, paged and summed in SQL with every condition bound,
// so a list of a hundred thousand invoices never has to be read whole.
class InvoiceQuery {
public:
    using Filter = InvoiceFilter;
    using Column = InvoiceColumn;

    explicit InvoiceQuery(const Database& db) : m_db(db.connection()) {}

    // What each InvoiceColumn sorts by, in InvoiceColumn order: a column name of 主信息, or the
    // lookup of a party's name.
    static const QStringList& columnNames();

    Result<qint64> count(const InvoiceFilter& filter) const;
    Result<InvoiceListSums> sums(const InvoiceFilter& filter) const;
    // `limit` invoices from position `offset` of the ordered list. Equal values keep the order of
    // entry (ID) in the same direction, so pages never overlap or skip a row.
    Result<QVector<InvoiceHeader>> page(const InvoiceFilter& filter, const InvoiceOrder& order, qint64 offset,
                                        int limit) const;
    // At most `limit` invoices from `seek` on, with the names of their seller and buyer, for the list
    // on screen; each row carries its sort value, from which the next page seeks. Every sort order
    // pages this way, the names' included.
    Result<QVector<SeekRow<InvoiceListRow>>> listPage(const InvoiceFilter& filter, const InvoiceOrder& order,
                                                      const ListSeek& seek, int limit) const;
    // A place to seek from for every `every` listed invoices (see paging::seekPoints): reads only the
    // sort value and the ID of each.
    Result<QVector<ListSeek>> seekPoints(const InvoiceFilter& filter, const InvoiceOrder& order,
                                         int every) const;
    // Hands every listed invoice to `visit` in order, reading one row at a time; `visit` returns
    // false to stop early.
    Status forEach(const InvoiceFilter& filter, const InvoiceOrder& order,
                   const std::function<bool(const InvoiceHeader&)>& visit) const;
    // The listed invoices for a bulk reader (the invoice workbook), each row as the engine holds it
    // (RawRow). `visit` returns false to stop early. Each reads in one pass, in `order`:
    // the headers: every stored column of 主信息 but the key and the row version, in stored order,
    // then the invoice's ID;
    using RawVisit = std::function<bool(const RawRow& row, qint64 listedId)>;
    Status forEachRawHeader(const InvoiceFilter& filter, const InvoiceOrder& order, const RawVisit& visit) const;
    // their lines: the stored columns of 开出商品明细 but the key, invoice by invoice, each invoice's
    // lines in order of entry, with the ID of the listed invoice they belong to (a number listed
    // twice brings its lines twice);
    Status forEachRawLine(const InvoiceFilter& filter, const InvoiceOrder& order, const RawVisit& visit) const;
    // their cipher rows (密码区's stored columns), the same way;
    Status forEachRawCipher(const InvoiceFilter& filter, const InvoiceOrder& order, const RawVisit& visit) const;
    // the rows of any other table kept per invoice by 发票号 (the marks of voided invoices), the same way;
    Status forEachRawOf(const tables::Table& table, const InvoiceFilter& filter, const InvoiceOrder& order,
                        const RawVisit& visit) const;
    // the buyers (or sellers) their keys name, by ID: the ID, then the party's stored columns but
    // the key (`listedId` is the party's ID).
    enum class Party { Buyer, Seller };
    Status forEachRawParty(const InvoiceFilter& filter, Party party, const RawVisit& visit) const;
    // Whether an invoice number occurs more than once among the listed invoices (imports append
    // without a duplicate check).
    Result<bool> numbersRepeat(const InvoiceFilter& filter) const;

private:
    QSqlDatabase m_db;
};
