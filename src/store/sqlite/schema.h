#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace sqlite {

// Marks the file as ours (PRAGMA application_id): "HMLN".
constexpr int kApplicationId = 0x484D4C4E;

// Creates the tables and their indexes and the default content, in one transaction, and stamps the
// file as ours at the current schema version (PRAGMA user_version).
Status createSchema(QSqlDatabase db);
// Brings a database of ours at `fromVersion` up to the current schema version, in one transaction.
Status migrateSchema(QSqlDatabase db, int fromVersion);

} // namespace sqlite
