#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QString>

// Which database a data folder's program works on: its own DataBase.mdb, unless the [database]
// group of its hemlun.ini names a PostgreSQL server that several workstations share:
//   [database]
//   backend=postgresql   ; sqlite (the default) or postgresql
//   host=127.0.0.1
//   port=5432
//   name=hemlun
//   user=hemlun
//   sslmode=require      ; optional, passed on to libpq
// A password is never read from here: libpq takes it from its password file (~/.pgpass,
// PGPASSFILE), or the window asks for it at start.
namespace datafolder {

Result<ConnectionDescription> databaseDescription(const QString& folder);

} // namespace datafolder
