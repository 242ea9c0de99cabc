#include "store/postgres/invoicewrites.h"

#include "store/postgres/changes.h"
#include "store/postgres/postgresqldialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QStringList>

namespace postgresql {

const QString kLineFunctionBefore13 = QStringLiteral(
    "hemlun_add_line(text, text, text, text, text, double precision, double precision, double precision, "
    "double precision, double precision, double precision, bigint)");

namespace {

QString typeOf(const tables::Column& column) {
    return column.type == tables::Type::Number ? dialect().numberType() : dialect().textType();
}

// The line function's parameter types: the line's columns from 发票号 on, then the largest total.
QStringList lineParameterTypes() {
    QStringList types;
    for (const tables::Column& column : tables::invoiceLines().columns)
        if (!column.isBookkeeping())
            types << typeOf(column);
    return types << QStringLiteral("bigint");
}

// The operator's columns of `table` as typed values bound in stored order, named as the columns:
// a SELECT list the server reads with the columns' own types.
QString typedValues(const tables::Table& table) {
    QStringList values;
    for (const tables::Column& column : table.columns)
        if (!column.isBookkeeping())
            values << QStringLiteral("CAST(? AS %1) AS %2").arg(typeOf(column), column.name);
    return values.join(QStringLiteral(", "));
}

QString notifyChange() {
    return QStringLiteral("pg_notify('%1', '')").arg(QLatin1String(kChangesChannel));
}

// The position ($n) of the line column `name` among the function's parameters.
int lineParameter(const QString& name) {
    return int(tables::invoiceLines().names(false).indexOf(name)) + 1;
}

} // namespace

QString lineFunction() {
    return QStringLiteral("hemlun_add_line(%1)").arg(lineParameterTypes().join(QStringLiteral(", ")));
}

QString insertInvoiceAtOnce() {
    const tables::Table& headers = tables::invoiceHeaders();
    const tables::Table& cipher = tables::cipherAreas();
    QStringList cipherLines = cipher.names(false);
    cipherLines.removeAll(QStringLiteral("发票号"));
    QStringList cipherValues;
    for (const tables::Column& column : cipher.columns)
        if (!column.isBookkeeping() && column.name != QStringLiteral("发票号"))
            cipherValues << QStringLiteral("CAST(? AS %1)").arg(typeOf(column));
    // The number checked in the same statement as the write; two workstations writing the same
    // number at once are told apart by its unique index.
    return QStringLiteral("WITH v AS (SELECT %1), "
                          "h AS (INSERT INTO %2(%3) SELECT * FROM v WHERE NOT EXISTS "
                          "(SELECT 1 FROM %2 AS o WHERE o.发票号 = v.发票号) RETURNING ID, 发票号), "
                          "c AS (INSERT INTO %4(发票号, %5) SELECT h.发票号, %6 FROM h) "
                          "SELECT h.ID, %7 FROM h")
        .arg(typedValues(headers), headers.name, headers.list(false), cipher.name,
             cipherLines.join(QStringLiteral(", ")), cipherValues.join(QStringLiteral(", ")), notifyChange());
}

QString addLineAtOnce() {
    const int values = int(tables::invoiceLines().names(false).size()) + 1;
    return QStringLiteral("hemlun_add_line(%1)")
        .arg(QStringLiteral("?, ").repeated(values - 1) + QStringLiteral("?"));
}

Status makeLineFunction(QSqlDatabase db) {
    const tables::Table& lines = tables::invoiceLines();
    QStringList parameters, values;
    for (const tables::Column& column : lines.columns) {
        if (column.isBookkeeping())
            continue;
        parameters << typeOf(column);
        values << QStringLiteral("$%1").arg(values.size() + 1);
    }
    const QString number = QStringLiteral("$%1").arg(lineParameter(QStringLiteral("发票号")));
    const QString net = QStringLiteral("$%1").arg(lineParameter(QStringLiteral("金额")));
    const QString tax = QStringLiteral("$%1").arg(lineParameter(QStringLiteral("税额")));
    const QString most = QStringLiteral("$%1").arg(values.size() + 1);
    const auto yuan = [](const QString& cents) {
        return QStringLiteral("CAST(CAST(%1 AS numeric) / 100 AS double precision)").arg(cents);
    };
    // The invoice's header is held first: a line another workstation adds meanwhile waits for this
    // one, and the sums below (a statement of their own) see every line committed before. Nothing is
    // written unless every line's amounts can be read and the capitals can say the total.
    const QString body =
        QStringLiteral(
            "PERFORM 1 FROM 主信息 WHERE 发票号 = %1 FOR UPDATE; "
            "invoice_found := FOUND; "
            "IF NOT invoice_found THEN RETURN NEXT; RETURN; END IF; "
            "SELECT count(*) FILTER (WHERE c.n IS NULL OR c.t IS NULL), coalesce(sum(c.n), 0), coalesce(sum(c.t), 0) "
            "INTO unreadable, net_cents, tax_cents FROM (SELECT hemlun_cents(金额) AS n, hemlun_cents(税额) AS t "
            "FROM 开出商品明细 WHERE 发票号 = %1 UNION ALL SELECT hemlun_cents(%2), hemlun_cents(%3)) AS c; "
            "IF unreadable > 0 OR abs(net_cents + tax_cents) >= %4 THEN RETURN NEXT; RETURN; END IF; "
            "INSERT INTO 开出商品明细(%5) VALUES(%6) RETURNING ID INTO line_id; "
            "UPDATE 主信息 SET 不含税总额 = %7, 总税额 = %8, 总金额 = %9, %10 = %10 + 1 WHERE 发票号 = %1; "
            "PERFORM %11; "
            "RETURN NEXT;")
            .arg(number, net, tax, most, lines.list(false), values.join(QStringLiteral(", ")),
                 yuan(QStringLiteral("net_cents")), yuan(QStringLiteral("tax_cents")),
                 yuan(QStringLiteral("net_cents + tax_cents")))
            .arg(tables::kRowVersion, notifyChange());
    const QString create =
        QStringLiteral("CREATE OR REPLACE FUNCTION hemlun_add_line(%1, bigint) RETURNS TABLE(line_id bigint, "
                       "invoice_found boolean, unreadable bigint, net_cents bigint, tax_cents bigint) "
                       "LANGUAGE plpgsql AS $f$ BEGIN %2 END $f$")
            .arg(parameters.join(QStringLiteral(", ")), body);
    sql::Query q(db);
    return sql::exec(q, create);
}

} // namespace postgresql
