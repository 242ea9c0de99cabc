/*
 * Builds one SELECT that sums the goods lines of the invoices passing the statistics filter per
 * invoice, 税率类型 and rate. It then joins each sum to its seller and reads every row into a
 * VatReturnPart. PartColumns places each selected expression once, and the same layout both writes
 * the select list and reads the row back, so positions cannot drift apart. Money is summed as
 * integer cents.
 */
#include "store/vatreturnqueries.h"

#include "store/invoicestatus.h"
#include "store/recordmap.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"

namespace {

// Members are initialised in declaration order, so each add() takes the next position; reordering
// them changes the SQL list and the readers together.
struct PartColumns {
    records::SelectList list;
    records::PlacedValue id = list.add(QStringLiteral("x.id"));
    records::PlacedValue sellerKey = list.add(QStringLiteral("s.ID"));
    records::PlacedValue sellerTaxId = list.add(QStringLiteral("s.X_识别号"));
    records::PlacedValue sellerName = list.add(QStringLiteral("s.X_名称"));
    records::PlacedValue invoiceKind = list.add(QStringLiteral("x.kind"));
    records::PlacedValue rateKind = list.add(QStringLiteral("x.rate_kind"));
    records::PlacedValue rate = list.add(QStringLiteral("x.rate"));
    // Evaluated on the grouped row from x.number and turned into 1 or 0, so it reads back as an
    // integer.
    records::PlacedValue redLetter = list.add(QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END")
                                                  .arg(invoicestatus::redLetter(QStringLiteral("x.number"))));
    records::PlacedValue lines = list.add(QStringLiteral("x.n"));
    records::PlacedValue net = list.add(QStringLiteral("x.net"));
    records::PlacedValue tax = list.add(QStringLiteral("x.tax"));
};

// sum over values that are all null gives null, which coalesce turns into 0 cents.
QString centsSum(const QString& column) {
    return QStringLiteral("coalesce(sum(%1), 0)").arg(amountInCents(column));
}

} // namespace

Result<QVector<VatReturnPart>> VatReturnQueries::parts(const StatsFilter& filter) const {
    QVariantList values;
    // Each invoice's lines summed per stored 税率类型 and rate first; the seller and the red-letter
    // link are then looked up once per such sum.
    const QString statement =
        QStringLiteral("SELECT ") + records::layout<PartColumns>().list.text() +
        QStringLiteral(" FROM (SELECT h.ID AS id, h.发票号 AS number, h.销货ID AS seller, h.票种 AS kind, "
                       "l.税率类型 AS rate_kind, ") +
        rateOf(QStringLiteral("l.税率")) + QStringLiteral(" AS rate, count(*) AS n, ") +
        centsSum(QStringLiteral("l.金额")) + QStringLiteral(" AS net, ") +
        centsSum(QStringLiteral("l.税额")) +
        QStringLiteral(" AS tax FROM 开出商品明细 l JOIN 主信息 h ON h.发票号 = l.发票号") +
        StatsQueries::invoicesWhere(dialectOf(m_db), filter, &values) +
        QStringLiteral(" GROUP BY h.ID, h.发票号, h.销货ID, h.票种, l.税率类型, l.税率) x"
                       " LEFT JOIN 销货单位 s ON s.ID = ") +
        partyKeyOf(QStringLiteral("x.seller"));
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        const PartColumns& c = records::layout<PartColumns>();
        VatReturnPart p;
        p.invoiceId = c.id.integer(r);
        // Null when the LEFT JOIN found no 销货单位 row for the invoice's 销货ID; the seller's text
        // fields then read as well from null columns.
        p.unknownSeller = c.sellerKey.isNull(r);
        p.sellerTaxId = c.sellerTaxId.text(r);
        p.sellerName = c.sellerName.text(r);
        p.invoiceKind = c.invoiceKind.text(r);
        p.rateKind = c.rateKind.text(r);
        p.rate = c.rate.text(r);
        p.redLetter = c.redLetter.integer(r) != 0;
        p.sums.lines = c.lines.integer(r);
        p.sums.netCents = c.net.integer(r);
        p.sums.taxCents = c.tax.integer(r);
        // Derived rather than selected: 10000 net cents and 1300 tax cents give 11300.
        p.sums.totalCents = p.sums.netCents + p.sums.taxCents;
        return p;
    });
}
