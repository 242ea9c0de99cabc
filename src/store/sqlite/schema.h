#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace sqlite {

// Creates the tables and their indexes and the default content, in one transaction, and stamps the
// file as ours at the current schema version (PRAGMA user_version).
Status createSchema(QSqlDatabase db);
// Brings a database of ours at `fromVersion` up to the current schema version, in one transaction.
Status migrateSchema(QSqlDatabase db, int fromVersion);

} // namespace sqlite
