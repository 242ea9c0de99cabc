#pragma once

// The server benches are given a libpq connection string (HEMLUN_BENCH_PG); the program connects by a
// connection description. This reads the one into the other.

#include "store/connection.h"

#include <QByteArray>
#include <QString>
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

} // namespace bench
