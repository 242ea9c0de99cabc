#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace postgresql {

// What a database on the server holds.
enum class Content {
    Empty,   // no table at all: ready for our schema
    Ours,    // our tables, stamped with their schema version
    Foreign, // tables of some other program
};

struct Found {
    Content content = Content::Empty;
    int version = 0; // of our schema
};

// Looks at the database without writing to it.
Result<Found> inspect(QSqlDatabase db);

// Creates the tables and their indexes, the default content and the version stamp, in one
// transaction.
Status createSchema(QSqlDatabase db);

// The oldest schema version ever written on a server; older ones are not known there.
constexpr int kFirstVersion = 5;

// Brings our schema at `fromVersion` (kFirstVersion or later) up to the current one, in one
// transaction; a workstation that opened the database at the same time and migrated it first leaves
// nothing to do.
Status migrateSchema(QSqlDatabase db, int fromVersion);

// Removes what createSchema made, in one transaction, leaving the database empty again: for a copy
// into a new database that failed after the schema was set up for it.
Status dropSchema(QSqlDatabase db);

// The columns of `table`; an empty list when there is no such table.
Result<QStringList> columnsOf(QSqlDatabase db, const QString& table);

} // namespace postgresql
