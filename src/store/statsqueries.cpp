#include "store/statsqueries.h"

#include "store/invoicekinds.h"
#include "store/invoicestatus.h"
#include "store/recordmap.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"

namespace {

// The sum of a money column in whole cents, each line read to the cent first.
QString cents(const QString& column) {
    return QStringLiteral("coalesce(sum(%1), 0)").arg(amountInCents(column));
}

// The sums of a row of the statistics, placed after the row's own columns: its invoices, its
// lines, 金额, 税额, and 价税合计 as their sum.
struct SumsColumns {
    records::PlacedValue invoices, lines, net, tax, total;

    SumsColumns(records::SelectList& list, const QString& invoiceCount, const QString& lineCount,
                const QString& netSum, const QString& taxSum)
        : invoices(list.add(invoiceCount)), lines(list.add(lineCount)), net(list.add(netSum)),
          tax(list.add(taxSum)), total(list.add(netSum + QStringLiteral(" + ") + taxSum)) {}
    StatsSums read(const sql::Query& q) const {
        StatsSums s;
        s.invoices = invoices.integer(q);
        s.lines = lines.integer(q);
        s.netCents = net.integer(q);
        s.taxCents = tax.integer(q);
        s.totalCents = total.integer(q);
        return s;
    }
};

// A row by period and rate, and the invoices of the whole table.
struct PeriodColumns {
    records::SelectList list;
    records::PlacedValue period = list.add(QStringLiteral("period"));
    records::PlacedValue rate = list.add(QStringLiteral("rate"));
    SumsColumns sums{list, QStringLiteral("invoices"), QStringLiteral("n"), QStringLiteral("net"),
                     QStringLiteral("tax")};
    records::PlacedValue tableInvoices = list.add(QStringLiteral("(SELECT count(DISTINCT id) FROM inv)"));
};

// A row by buyer; a buyer the key names none of (Null ID) stands apart.
struct BuyerColumns {
    records::SelectList list;
    records::PlacedValue id = list.add(QStringLiteral("b.ID"));
    records::PlacedValue name = list.add(QStringLiteral("b.G_名称"));
    records::PlacedValue taxId = list.add(QStringLiteral("b.G_识别号"));
    SumsColumns sums{list, QStringLiteral("count(DISTINCT x.id)"), QStringLiteral("sum(x.n)"),
                     QStringLiteral("sum(x.net)"), QStringLiteral("sum(x.tax)")};
};

// A row by goods: the lines summed, each read to the cent first.
struct GoodsColumns {
    records::SelectList list;
    records::PlacedValue name = list.add(QStringLiteral("l.商品名称"));
    records::PlacedValue specModel = list.add(QStringLiteral("l.规格型号"));
    SumsColumns sums{list, QStringLiteral("count(DISTINCT h.ID)"), QStringLiteral("count(*)"),
                     cents(QStringLiteral("l.金额")), cents(QStringLiteral("l.税额"))};
};

const QString kLines = QStringLiteral(" FROM 开出商品明细 l JOIN 主信息 h ON h.发票号 = l.发票号");

// An invoice number held by several invoices: its lines belong to the first of them only.
const QString kFirstOfNumber =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM 主信息 r WHERE r.发票号 = h.发票号 AND r.ID < h.ID)");

enum class Voided { LeftOut, Only };

// The WHERE clause over 主信息 h, voided invoices left out (or, to count them, only those). A date range
// holds the invoices whose date, read by meaning, lies in it; they are found through the date indexes, as a
// set of keys the engine then reads in key order, which summing each invoice's lines needs.
QString whereClause(const SqlDialect& dialect, const StatsFilter& filter, QVariantList* values,
                    Voided voided = Voided::LeftOut) {
    // A voided invoice is kept as a record but counts in no sum.
    QStringList parts{kFirstOfNumber, voided == Voided::Only
                                          ? invoicestatus::voided(QStringLiteral("h.发票号"))
                                          : invoicestatus::notVoided(QStringLiteral("h.发票号"))};
    const QString date = dateOf(QStringLiteral("h.开票日期"));
    if (filter.from || filter.to) {
        parts << dateRangeThroughIndexes(dialect, QStringLiteral("h.ID"), bool(filter.from), bool(filter.to));
        if (filter.from)
            *values << filter.from->toString(Qt::ISODate);
        if (filter.to)
            *values << filter.to->toString(Qt::ISODate);
    }
    if (filter.from) {
        parts << date + QStringLiteral(" >= ?");
        *values << filter.from->toString(Qt::ISODate);
    }
    if (filter.to) {
        parts << date + QStringLiteral(" <= ?");
        *values << filter.to->toString(Qt::ISODate);
    }
    // The key names the seller exactly as the main window writes it.
    if (!filter.seller.isEmpty()) {
        parts << QStringLiteral("h.销货ID IN (SELECT CAST(ID AS TEXT) FROM 销货单位 WHERE X_名称 = ?)");
        *values << filter.seller;
    }
    if (!filter.kind.isEmpty()) {
        parts << invoicekinds::isOfBoundKind(QStringLiteral("h.票种"));
        *values << filter.kind;
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The period of a date (yyyy-MM-dd, or Null) as the table shows it.
QString periodKey(StatsPeriod period, const QString& date) {
    switch (period) {
    case StatsPeriod::Month:
        return QStringLiteral("substr(%1, 1, 7)").arg(date);
    case StatsPeriod::Quarter:
        return QStringLiteral(
                   "substr(%1, 1, 4) || '年第' || ((CAST(substr(%1, 6, 2) AS INTEGER) + 2) / 3) || '季度'")
            .arg(date);
    case StatsPeriod::Year:
        break;
    }
    return QStringLiteral("substr(%1, 1, 4) || '年'").arg(date);
}

// The goods lines summed per invoice and stored rate first: the invoices are walked in key order and
// each one's lines read in rate order from the index of lines by rate, so no sort of every line is
// needed; the grouping then sorts a row or so per invoice. `columns` adds what the grouping needs
// of the invoice.
QString perInvoice(const QString& columns, const QString& where) {
    return QStringLiteral("SELECT h.ID AS id, ") + columns + QStringLiteral(", ") +
           rateOf(QStringLiteral("l.税率")) + QStringLiteral(" AS rate, count(*) AS n, ") +
           cents(QStringLiteral("l.金额")) + QStringLiteral(" AS net, ") + cents(QStringLiteral("l.税额")) +
           QStringLiteral(" AS tax") + kLines + where + QStringLiteral(" GROUP BY h.ID, l.税率");
}

} // namespace

QString StatsQueries::periodStatement(const SqlDialect& dialect, const StatsFilter& filter,
                                      StatsPeriod period, QVariantList* values) {
    // Each invoice's lines summed per rate first, as `inv`; the periods then group one row per
    // invoice and rate, the unreadable (Null) periods and rates last. The last column counts the
    // invoices of the whole table, an invoice at two rates once.
    return QStringLiteral("WITH inv AS (") +
           perInvoice(dateOf(QStringLiteral("h.开票日期")) + QStringLiteral(" AS day"),
                      whereClause(dialect, filter, values)) +
           QStringLiteral("), g AS (SELECT ") + periodKey(period, QStringLiteral("day")) +
           QStringLiteral(" AS period, rate, count(DISTINCT id) AS invoices, sum(n) AS n, sum(net) AS net, "
                          "sum(tax) AS tax FROM inv GROUP BY 1, 2) SELECT ") +
           records::layout<PeriodColumns>().list.text() +
           QStringLiteral(" FROM g ORDER BY period IS NULL, period, rate IS NULL, rate");
}

QString StatsQueries::invoicesWhere(const SqlDialect& dialect, const StatsFilter& filter,
                                    QVariantList* values) {
    return whereClause(dialect, filter, values);
}

QString StatsQueries::buyerStatement(const SqlDialect& dialect, const StatsFilter& filter,
                                     QVariantList* values) {
    return QStringLiteral("SELECT ") + records::layout<BuyerColumns>().list.text() +
           QStringLiteral(" FROM (") +
           perInvoice(QStringLiteral("h.购货ID AS buyer"), whereClause(dialect, filter, values)) +
           QStringLiteral(") x LEFT JOIN 购货单位 b ON b.ID = ") + partyKeyOf(QStringLiteral("x.buyer")) +
           QStringLiteral(" GROUP BY b.ID ORDER BY b.ID IS NULL, 8 DESC, 2, 1");
}

Result<StatsPeriodTable> StatsQueries::byPeriod(const StatsFilter& filter, StatsPeriod period) const {
    QVariantList values;
    const QString statement = periodStatement(dialectOf(m_db), filter, period, &values);
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    StatsPeriodTable table;
    const PeriodColumns& columns = records::layout<PeriodColumns>();
    Result<QVector<StatsPeriodRow>> rows = sql::rows(q, [&table, &columns](const sql::Query& r) {
        table.invoices = columns.tableInvoices.integer(r);
        return StatsPeriodRow{columns.period.text(r), columns.rate.text(r), columns.sums.read(r)};
    });
    if (!rows)
        return rows.status();
    table.rows = *rows;
    return table;
}

Result<QVector<StatsNamedRow>> StatsQueries::byBuyer(const StatsFilter& filter) const {
    QVariantList values;
    const QString statement = buyerStatement(dialectOf(m_db), filter, &values);
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        const BuyerColumns& columns = records::layout<BuyerColumns>();
        return StatsNamedRow{columns.name.text(r), columns.taxId.text(r), columns.id.isNull(r),
                             columns.sums.read(r)};
    });
}

Result<QVector<StatsNamedRow>> StatsQueries::byGoods(const StatsFilter& filter) const {
    QVariantList values;
    const QString statement = QStringLiteral("SELECT ") + records::layout<GoodsColumns>().list.text() +
                              kLines + whereClause(dialectOf(m_db), filter, &values) +
                              QStringLiteral(" GROUP BY 1, 2 ORDER BY 7 DESC, 1, 2");
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        const GoodsColumns& columns = records::layout<GoodsColumns>();
        return StatsNamedRow{columns.name.text(r), columns.specModel.text(r), false, columns.sums.read(r)};
    });
}

Result<qint64> StatsQueries::undatedInvoices(const StatsFilter& filter) const {
    if (!filter.from && !filter.to)
        return qint64(0);
    QVariantList values;
    StatsFilter unranged = filter;
    unranged.from.reset();
    unranged.to.reset();
    const QString statement =
        QStringLiteral("SELECT count(*) FROM 主信息 h") + whereClause(dialectOf(m_db), unranged, &values) +
        QStringLiteral(" AND ") + dateOf(QStringLiteral("h.开票日期")) +
        QStringLiteral(" IS NULL AND EXISTS (SELECT 1 FROM 开出商品明细 l WHERE l.发票号 = h.发票号)");
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    Result<QVariant> count = sql::single(q);
    if (!count)
        return count.status();
    return count->toLongLong();
}

Result<qint64> StatsQueries::voidedInvoices(const StatsFilter& filter) const {
    QVariantList values;
    const QString statement =
        QStringLiteral("SELECT count(*) FROM 主信息 h") +
        whereClause(dialectOf(m_db), filter, &values, Voided::Only) +
        QStringLiteral(" AND EXISTS (SELECT 1 FROM 开出商品明细 l WHERE l.发票号 = h.发票号)");
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    Result<QVariant> count = sql::single(q);
    if (!count)
        return count.status();
    return count->toLongLong();
}

Result<QStringList> StatsQueries::sellerNames() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT DISTINCT X_名称 FROM 销货单位 WHERE X_名称 <> '' "
                                               "ORDER BY X_名称"));
        !s)
        return s;
    Result<QVector<QString>> names = sql::rows(q, records::onlyText);
    if (!names)
        return names.status();
    return QStringList(names->begin(), names->end());
}
