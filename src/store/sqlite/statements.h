#pragma once

#include "base/result.h"

#include <QString>

namespace sql {

// Finalizes the pooled statements of a connection; closing the connection calls this first.
void dropPool(const QString& connectionName);

} // namespace sql

namespace sqlite {

// The kind of failure an SQLite result code (primary or extended) stands for.
ErrorKind errorKind(int code);

} // namespace sqlite
