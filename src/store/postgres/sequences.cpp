#include "store/postgres/sequences.h"

#include "store/sqlquery.h"
#include "store/tables.h"

#include <QStringList>

namespace postgresql {
namespace {

// A row per sequence it moved: from where it stands to the table's largest key, never back. Only
// when the largest key is past the last value drawn, so a sound database is not written to.
QString catchUp(const tables::Table& table) {
    const QString key = table.columns.first().name.toLower();
    return QStringLiteral("SELECT setval(s, m) FROM (SELECT pg_get_serial_sequence('%1', '%2')::regclass AS s, "
                          "(SELECT max(%2) FROM %1) AS m) AS k "
                          "WHERE m > coalesce(pg_sequence_last_value(s), 0)")
        .arg(table.name, key);
}

} // namespace

Status moveKeySequenceForward(QSqlDatabase db, const tables::Table& table) {
    if (!table.hasKey())
        return Status::success();
    sql::Query q(db);
    return sql::exec(q, catchUp(table));
}

QString catchUpStatement() {
    QStringList each;
    for (const tables::Table* table : tables::all())
        if (table->hasKey())
            each << catchUp(*table);
    return each.join(QStringLiteral(" UNION ALL "));
}

Status catchUpKeySequences(QSqlDatabase db) {
    sql::Query q(db);
    return sql::exec(q, catchUpStatement());
}

} // namespace postgresql
