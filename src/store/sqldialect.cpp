/*
 * Builds the SQL pieces the store needs on every engine. The four reading helpers wrap a column in
 * a named SQL function that is written the same way on every engine. The other helpers ask a
 * SqlDialect for its engine's types and conditions and put them together into column definitions,
 * CREATE INDEX statements and a date-range condition. dialectOf picks the dialect of a
 * connection's engine.
 */
#include "store/sqldialect.h"

#include "store/engine.h"
#include "store/tables.h"

#include <QStringList>

const SqlDialect& dialectOf(const QSqlDatabase& db) {
    // A connection not open yet runs no statement; the embedded dialect stands in.
    Engine* engine = Engine::of(db);
    return engine ? engine->dialect() : engines::embeddedDialect();
}

QString amountInCents(const QString& column) {
    return QStringLiteral("hemlun_cents(%1)").arg(column);
}

QString dateOf(const QString& column) {
    return QStringLiteral("hemlun_date(%1)").arg(column);
}

QString partyKeyOf(const QString& column) {
    return QStringLiteral("hemlun_key(%1)").arg(column);
}

QString rateOf(const QString& column) {
    return QStringLiteral("hemlun_rate(%1)").arg(column);
}

// A key column is returned as the dialect writes it, with no PRIMARY KEY or default added. Any
// other type gets its type, then PRIMARY KEY if marked, then a default if one is set. For example,
// a Number column 金额 with default 0 gives "金额 <numberType> NOT NULL DEFAULT 0".
QString columnDefinition(const SqlDialect& dialect, const tables::Column& column) {
    QString definition;
    switch (column.type) {
    case tables::Type::Key:
        return dialect.keyColumn(column.name);
    case tables::Type::Text:
        definition = column.name + QLatin1Char(' ') + dialect.textType();
        break;
    case tables::Type::Number:
        definition = column.name + QLatin1Char(' ') + dialect.numberType();
        break;
    case tables::Type::RowVersion:
        definition = column.name + QLatin1Char(' ') + dialect.integerType();
        break;
    }
    if (column.primaryKey)
        definition += QStringLiteral(" PRIMARY KEY NOT NULL");
    if (!column.defaultValue.isEmpty())
        definition += QStringLiteral(" NOT NULL DEFAULT ") + column.defaultValue;
    return definition;
}

QString indexColumns(const SqlDialect& dialect, const QString& columns, bool ignoresCase) {
    return ignoresCase ? dialect.caseFoldedIndexColumn(columns) : columns;
}

// createIndex writes the partial index's WHERE with this same function, so a query that uses it
// matches that index word for word.
QString untidyDate(const SqlDialect& dialect, const QString& column) {
    return QStringLiteral("NOT (") + dialect.isIsoDate(column) + QLatin1Char(')');
}

// The first branch reads the plain date index as a text range, and the second reads the partial
// index of untidy dates. With from and to both set, the first WHERE is "开票日期 >= ? AND 开票日期 <= ?",
// and the binds go in that order.
QString dateRangeThroughIndexes(const SqlDialect& dialect, const QString& idColumn, bool from, bool to) {
    QStringList range;
    if (from)
        range << QStringLiteral("开票日期 >= ?");
    if (to)
        range << QStringLiteral("开票日期 <= ?");
    return QStringLiteral("%1 IN (SELECT ID FROM 主信息 WHERE %2 UNION ALL SELECT ID FROM 主信息 WHERE %3)")
        .arg(idColumn, range.join(QStringLiteral(" AND ")), untidyDate(dialect, QStringLiteral("开票日期")));
}

QString createIndex(const SqlDialect& dialect, const tables::Table& table, const tables::Index& index) {
    QString statement = QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
                            .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, table.name,
                                 indexColumns(dialect, index.column, index.ignoresCase));
    // Only the rows whose date is not yyyy-MM-dd enter such an index, and the condition is taken
    // from untidyDate so that the query's words match.
    if (index.onlyUntidyDates)
        statement += QStringLiteral(" WHERE ") + untidyDate(dialect, index.column);
    return statement;
}
