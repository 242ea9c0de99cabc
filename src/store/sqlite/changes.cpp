#include "store/sqlite/changes.h"

#include "store/sqlquery.h"

namespace sqlite {

Result<qint64> changeMark(const QSqlDatabase& db) {
    // One read of a counter in the file's header: cheap enough to ask every second.
    Result<QVariant> version = sql::singleValue(db, QStringLiteral("PRAGMA data_version"));
    if (!version)
        return version.status();
    return version->toLongLong();
}

} // namespace sqlite
