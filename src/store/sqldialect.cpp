#include "store/sqldialect.h"

#include "store/sqlite/sqlitedialect.h"

const SqlDialect& dialectOf(const QSqlDatabase&) {
    // SQLite is the only engine so far; a second one is told apart by the connection's driver.
    return sqlite::dialect();
}
