#include "store/statsqueries.h"

#include "store/sqldialect.h"
#include "store/sqlquery.h"

namespace {

// The sum of a money column in whole cents, each line rounded to the cent first.
QString cents(const SqlDialect& dialect, const QString& column) {
    return QStringLiteral("sum(%1)").arg(amountInCents(dialect, column));
}

QString sumsColumns(const SqlDialect& dialect) {
    return QStringLiteral("count(DISTINCT l.发票号), count(*), ") + cents(dialect, QStringLiteral("l.金额")) +
           QStringLiteral(", ") + cents(dialect, QStringLiteral("l.税额")) + QStringLiteral(", ") +
           cents(dialect, QStringLiteral("l.含税总额"));
}

const QString kLines = QStringLiteral(" FROM 开出商品明细 l JOIN 主信息 h ON h.发票号 = l.发票号");

// The WHERE clause over 主信息 h. A date range or a period needs a date that reads as yyyy-MM-dd,
// which is how every readable date is stored. `keyOrder` keeps the range from choosing the date's
// index, so the invoices are read in key order, which summing each invoice's lines needs.
QString whereClause(const SqlDialect& dialect, const StatsFilter& filter, bool datedOnly, bool keyOrder,
                    QVariantList* values) {
    QStringList parts;
    if (datedOnly || filter.from || filter.to)
        parts << dialect.isIsoDate(QStringLiteral("h.开票日期"));
    const QString date =
        keyOrder ? dialect.unindexed(QStringLiteral("h.开票日期")) : QStringLiteral("h.开票日期");
    if (filter.from) {
        parts << date + QStringLiteral(" >= ?");
        *values << filter.from->toString(Qt::ISODate);
    }
    if (filter.to) {
        parts << date + QStringLiteral(" <= ?");
        *values << filter.to->toString(Qt::ISODate);
    }
    if (!filter.seller.isEmpty()) {
        parts << QStringLiteral("h.销货ID IN (SELECT CAST(ID AS TEXT) FROM 销货单位 WHERE X_名称 = ?)");
        *values << filter.seller;
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The period of a date column (yyyy-MM-dd) as the table shows it.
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

// The goods lines summed per invoice and rate first: the invoices are walked in key order and each
// one's lines read in rate order from the index of lines by rate, so no sort of every line is
// needed; the grouping then sorts a row or so per invoice. `columns` adds what the grouping needs
// of the invoice.
QString perInvoice(const SqlDialect& dialect, const QString& columns, const QString& where) {
    return QStringLiteral("SELECT h.ID AS id, h.发票号 AS number, ") + columns +
           QStringLiteral(", count(*) AS n, ") + cents(dialect, QStringLiteral("l.金额")) +
           QStringLiteral(" AS net, ") + cents(dialect, QStringLiteral("l.税额")) +
           QStringLiteral(" AS tax, ") + cents(dialect, QStringLiteral("l.含税总额")) +
           QStringLiteral(" AS total") + kLines + where + QStringLiteral(" GROUP BY h.ID, l.税率");
}

StatsSums sumsFrom(const sql::Query& q, int first) {
    StatsSums s;
    s.invoices = q.value(first).toLongLong();
    s.lines = q.value(first + 1).toLongLong();
    s.netCents = q.value(first + 2).toLongLong(); // Null (no amount at all) reads as 0
    s.taxCents = q.value(first + 3).toLongLong();
    s.totalCents = q.value(first + 4).toLongLong();
    return s;
}

} // namespace

QString StatsQueries::periodStatement(const SqlDialect& dialect, const StatsFilter& filter,
                                      StatsPeriod period, QVariantList* values) {
    // Each invoice's lines summed per rate first, as `inv`: the invoices are walked in key order
    // and each one's lines read in rate order from the index of lines by rate, so no sort of every
    // line is needed; the periods then group one row per invoice and rate. The last column counts
    // the invoices of the whole table, an invoice at two rates once.
    return QStringLiteral(
               "WITH inv AS (SELECT h.发票号 AS number, h.开票日期 AS day, l.税率 AS rate, count(*) AS n, ") +
           cents(dialect, QStringLiteral("l.金额")) + QStringLiteral(" AS net, ") +
           cents(dialect, QStringLiteral("l.税额")) + QStringLiteral(" AS tax, ") +
           cents(dialect, QStringLiteral("l.含税总额")) + QStringLiteral(" AS total") + kLines +
           whereClause(dialect, filter, true, true, values) +
           QStringLiteral(" GROUP BY h.ID, l.税率) SELECT ") + periodKey(period, QStringLiteral("day")) +
           QStringLiteral(", rate, count(DISTINCT number), sum(n), sum(net), sum(tax), sum(total), "
                          "(SELECT count(DISTINCT number) FROM inv) FROM inv GROUP BY 1, 2 ORDER BY 1, 2");
}

QString StatsQueries::buyerStatement(const SqlDialect& dialect, const StatsFilter& filter,
                                     QVariantList* values) {
    return QStringLiteral("SELECT b.G_名称, count(DISTINCT x.number), sum(x.n), sum(x.net), sum(x.tax), "
                          "sum(x.total) FROM (") +
           perInvoice(dialect, QStringLiteral("h.购货ID AS buyer"),
                      whereClause(dialect, filter, false, true, values)) +
           QStringLiteral(") x LEFT JOIN 购货单位 b ON b.ID = ") +
           dialect.integerOf(QStringLiteral("x.buyer")) + QStringLiteral(" GROUP BY 1 ORDER BY 6 DESC, 1");
}

Result<StatsPeriodTable> StatsQueries::byPeriod(const StatsFilter& filter, StatsPeriod period) const {
    QVariantList values;
    const QString statement = periodStatement(dialectOf(m_db), filter, period, &values);
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    StatsPeriodTable table;
    Result<QVector<StatsPeriodRow>> rows = sql::rows(q, [&table](const sql::Query& r) {
        table.invoices = r.value(7).toLongLong();
        return StatsPeriodRow{sql::text(r.value(0)), sql::text(r.value(1)), sumsFrom(r, 2)};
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
        return StatsNamedRow{sql::text(r.value(0)), QString(), sumsFrom(r, 1)};
    });
}

Result<QVector<StatsNamedRow>> StatsQueries::byGoods(const StatsFilter& filter) const {
    QVariantList values;
    const SqlDialect& dialect = dialectOf(m_db);
    const QString statement = QStringLiteral("SELECT l.商品名称, l.规格型号, ") + sumsColumns(dialect) +
                              kLines + whereClause(dialect, filter, false, false, &values) +
                              QStringLiteral(" GROUP BY 1, 2 ORDER BY 7 DESC, 1, 2");
    sql::Query q(m_db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        return StatsNamedRow{sql::text(r.value(0)), sql::text(r.value(1)), sumsFrom(r, 2)};
    });
}

Result<QStringList> StatsQueries::sellerNames() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT DISTINCT X_名称 FROM 销货单位 WHERE X_名称 <> '' "
                                               "ORDER BY X_名称"));
        !s)
        return s;
    Result<QVector<QString>> names = sql::rows(q, [](const sql::Query& r) { return sql::text(r.value(0)); });
    if (!names)
        return names.status();
    return QStringList(names->begin(), names->end());
}
