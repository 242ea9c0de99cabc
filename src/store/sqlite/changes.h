#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace sqlite {

// A number that moves whenever another connection (a command, a second program) has committed a
// change to the file since the last call; this connection's own writes leave it as it is.
Result<qint64> changeMark(const QSqlDatabase& db);

} // namespace sqlite
