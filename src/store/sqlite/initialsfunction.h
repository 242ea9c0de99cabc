#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace sqlite {

// Registers on `db` hemlun_initials_begin(name, typed): 1 when the pinyin initials of `name`
// (base/pinyininitials.h) begin with `typed` (capitals), else 0. The picker filters by it inside the
// statement, so only matches leave the engine. It lives on the connection only, as the readings do.
Status registerInitials(const QSqlDatabase& db);

} // namespace sqlite
