#pragma once

#include "base/result.h"

#include <QSqlDatabase>

namespace sqlite {

// The triggers that write the log of who did what (操作日志) for each change of an invoice, of its
// goods lines, of a void mark and of an account (用户表), in the transaction of the change. They are the connection's own (TEMP): the file
// carries no trigger, so it opens in any tool and in older releases, and every connection the
// program opens makes them anew after the schema is brought forward.
Status createLogTriggers(QSqlDatabase db);

} // namespace sqlite
