/*
 * Copies one database of ours into another by handing the work to the target's engine. For a
 * target given by description, it opens (and if need be sets up) the target first, and takes away
 * a schema that this open made when the copy fails.
 */
#include "store/databasecopy.h"

#include "store/database.h"
#include "store/engine.h"

namespace databasecopy {

Result<Copied> copyInto(const Database& source, const Database& target, const Progress& progress,
                        const QString& origin) {
    return target.engine().receiveCopy(source, target, progress,
                                       origin.isEmpty() ? source.description().where() : origin);
}

Result<Copied> copyInto(const Database& source, const ConnectionDescription& target,
                        const Progress& progress, const QString& origin) {
    auto db = Database::open(target, Database::Creation::IfMissing);
    if (!db)
        return db.status();
    Result<Copied> copied = copyInto(source, **db, progress, origin);
    // Only a schema this very open created is dropped, so a database that was already set up is
    // never emptied; a failed drop is added to the copy's error, keeping its kind.
    if (!copied && (*db)->created()) {
        if (Status s = (*db)->engine().dropSchema(); !s)
            return Status::failure(copied.kind(),
                                   copied.error() +
                                       QStringLiteral("\n（为复制新建的数据表未能删除：%1）").arg(s.error()));
    }
    return copied;
}

} // namespace databasecopy
