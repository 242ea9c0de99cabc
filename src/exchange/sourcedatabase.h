#pragma once

#include "base/result.h"
#include "store/database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A database file of ours (a backup's, another data folder's) read at this program's schema version
// without ever writing it: an older file is brought forward in a temporary copy, removed with this.
struct SourceDatabase {
    std::unique_ptr<QTemporaryDir> scratch; // holds the copy of an older file
    std::shared_ptr<Database> db;
};

// Opens `file`, a sound database of ours at schema version `version` (as snapshot::inspect found).
Result<std::shared_ptr<SourceDatabase>> openSource(const QString& file, int version);
