#include "store/sqldialect.h"

#include "store/postgresql/postgresqldialect.h"
#include "store/sqlite/sqlitedialect.h"

const SqlDialect& dialectOf(const QSqlDatabase& db) {
    if (db.driverName() == QLatin1String("QPSQL"))
        return postgresql::dialect();
    return sqlite::dialect();
}
