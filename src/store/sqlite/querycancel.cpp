/*
 * Reaches the sqlite3 connection under a Qt database connection and interrupts the statement it
 * runs; a driver whose handle is not a sqlite3* gives null.
 */
#include "store/sqlite/querycancel.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace sqlite {

void* interruptHandle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(v.constData())
               : nullptr;
}

void interrupt(void* handle) {
    sqlite3_interrupt(static_cast<sqlite3*>(handle));
}

} // namespace sqlite
