#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace sqlite {

// Registers on `db` the SQL functions hemlun_cents, hemlun_date, hemlun_key and hemlun_rate, which
// apply base/storedreading.h's rules to a column inside a statement. They live on the connection
// only: no index or view of the file names them, so any other tool still reads and writes it.
Status registerReadings(const QSqlDatabase& db);

} // namespace sqlite
