#pragma once

#include "base/result.h"

#include <QSqlDatabase>

// The log of who did what (操作日志) on the server: triggers write a row for each change of an
// invoice, its goods lines, a void mark and an account (用户表) in the transaction of the change, whatever a workstation sends, and
// stamp every row with the server's time, the session's account and its workstation. The clerks'
// group may add rows but never change or delete one.
namespace postgresql {

// (Re)makes the log's functions and triggers, from the tables as this release describes them.
Status createLogTriggers(QSqlDatabase db);

// Where the clerks' group exists: it may read and add log rows only, and only the administrators'
// group may delete a void mark (取消作废); no one of them changes a mark.
Status restrictLogRights(QSqlDatabase db);

// The owner's bulk work in the open transaction (a copy into the server, a restore) carries the
// rows as they were: the triggers write nothing and stamp nothing for it. Only the owner of the
// tables is heard: for any other role the triggers log as always.
Status quietLogForBulk(QSqlDatabase db);

// A batch of `action` (导入, 修复) on `object` in the open transaction: its changes leave one row
// instead of one each.
Status beginLogBatch(QSqlDatabase db, const QString& action, const QString& object);

// Takes the log's functions (and with them its triggers) away.
Status dropLogTriggers(QSqlDatabase db);

} // namespace postgresql
