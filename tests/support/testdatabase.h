#pragma once

#include "store/connection.h"

#include <QTemporaryDir>

// Where a store test keeps a database of its own: a new file `name` in `dir`, on the embedded
// engine. Tests that open through this description run unchanged on any backend the store has.
inline ConnectionDescription testDatabase(const QTemporaryDir& dir, const QString& name) {
    return ConnectionDescription::sqliteFile(dir.filePath(name));
}
