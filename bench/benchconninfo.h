#pragma once

// The server benches are given a libpq connection string (HEMLUN_BENCH_PG); the program connects by a
// connection description. This reads the one into the other, and fills the server database once.

#include "store/connection.h"
#include "store/database.h"
#include "store/databasecopy.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>

namespace bench {

inline ConnectionDescription describeConninfo(const QByteArray& conninfo) {
    ConnectionDescription d;
    d.backend = ConnectionDescription::Backend::Postgresql;
    PQconninfoOption* options = PQconninfoParse(conninfo.constData(), nullptr);
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString value = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "host") == 0 || qstrcmp(o->keyword, "hostaddr") == 0)
            d.host = value;
        else if (qstrcmp(o->keyword, "port") == 0)
            d.port = value.toInt();
        else if (qstrcmp(o->keyword, "dbname") == 0)
            d.name = value;
        else if (qstrcmp(o->keyword, "user") == 0)
            d.user = value;
    }
    PQconninfoFree(options);
    if (d.port == 0)
        d.port = 5432;
    return d;
}

// Copies the generated database (its path given by `sqlitePath`, made only when needed) to the server
// database `d` when that is still empty, so the benches can run again on what they filled.
inline bool fillServerOnce(const ConnectionDescription& d, const std::function<QString()>& sqlitePath) {
    auto probe = Database::open(d, Database::Creation::Never);
    if (probe.is(ErrorKind::NotFound)) {
        const QString path = sqlitePath();
        std::printf("copying the database to %s …\n", qPrintable(d.where()));
        auto source = Database::open(ConnectionDescription::sqliteFile(path));
        Result<databasecopy::Copied> copied =
            source ? databasecopy::copyInto(**source, d) : Result<databasecopy::Copied>(source.status());
        if (!copied) {
            std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
            return false;
        }
    } else if (!probe) {
        std::fprintf(stderr, "%s\n", qPrintable(probe.error()));
        return false;
    }
    return true;
}

} // namespace bench
