/*
 * Gathers, in a single statement on the server, the schema version, each table's columns, the
 * foreign objects, the number of standing guards and a count of moved sequences, and folds the
 * rows into a Survey. Each row's first column is a tag that says which Survey field its second and
 * third columns fill.
 */
#include "store/postgres/survey.h"

#include "store/postgres/guards.h"
#include "store/postgres/postgresqldialect.h"
#include "store/postgres/sequences.h"
#include "store/sqlquery.h"

namespace postgresql {
namespace {

// A row per fact, (what, first, second), all as text. The statement names our tables, so the server
// refuses it before running any of it where one is missing: no sequence of a stranger's table moves.
QString surveyStatement() {
    // Every branch casts to text so the UNION ALL branches agree on column types; the third column
    // is NULL for facts with only one value.
    return QStringLiteral(
               "SELECT 'version', CAST((SELECT max(version) FROM hemlun_schema) AS text), CAST(NULL AS text) "
               "UNION ALL SELECT 'column', CAST(c.relname AS text), CAST(a.attname AS text) "
               "FROM pg_attribute AS a JOIN pg_class AS c ON c.oid = a.attrelid "
               "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
               "AND a.attnum > 0 AND NOT a.attisdropped "
               "UNION ALL SELECT 'foreign', CAST(f.kind AS text), CAST(f.name AS text) FROM (%1) AS f(kind, name) "
               "UNION ALL SELECT 'guards', CAST((%2) AS text), NULL "
               "UNION ALL SELECT 'moved', CAST(count(m.v) AS text), NULL FROM (%3) AS m(v)")
        .arg(dialect().foreignObjects(), guardsPresent(), catchUpStatement());
}

} // namespace

Result<Survey> survey(QSqlDatabase db) {
    // Built on the first call; later calls reuse the same text.
    static const QString statement = surveyStatement();
    sql::Query q(db);
    if (Status s = sql::exec(q, statement, guardsPresentValues()); !s)
        return s;
    Survey found;
    for (;;) {
        switch (q.next()) {
        case sql::Step::Failed:
            return q.status();
        case sql::Step::End:
            return found;
        case sql::Step::Row:
            break;
        }
        const QString what = sql::text(q.value(0));
        const QString first = sql::text(q.value(1));
        // A version or guards count that is not a number becomes 0 through toInt(); the 'moved'
        // row and any other tag are passed over.
        if (what == QLatin1String("version"))
            found.version = first.toInt();
        else if (what == QLatin1String("column"))
            found.columns[first] << sql::text(q.value(2));
        else if (what == QLatin1String("foreign"))
            found.foreign.append({first, sql::text(q.value(2))});
        else if (what == QLatin1String("guards"))
            found.guards = first.toInt();
    }
}

} // namespace postgresql
