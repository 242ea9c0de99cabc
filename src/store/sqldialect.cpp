#include "store/sqldialect.h"

#include "store/postgres/postgresqldialect.h"
#include "store/sqlite/sqlitedialect.h"

#include <QStringList>

const SqlDialect& dialectOf(const QSqlDatabase& db) {
    if (db.driverName() == QLatin1String("QPSQL"))
        return postgresql::dialect();
    return sqlite::dialect();
}

QString amountInCents(const SqlDialect& dialect, const QString& column) {
    return dialect.roundedInteger(column + QStringLiteral(" * 100.0000000000001"));
}

QString indexColumns(const SqlDialect& dialect, const QString& columns, bool ignoresCase,
                     const QStringList& cents) {
    QString list = ignoresCase ? dialect.caseFoldedIndexColumn(columns) : columns;
    // Parentheses: every engine reads an expression among an index's columns in them.
    for (const QString& money : cents)
        list += QStringLiteral(", (%1)").arg(amountInCents(dialect, money));
    return list;
}
