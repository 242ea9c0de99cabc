#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// What the log's triggers on an embedded file ask of their connection (see store/logrules.h):
// hemlun_log_now(), hemlun_log_account(), hemlun_log_workstation(), hemlun_log_text(v), and inside a
// batch (see LogBatch) hemlun_log_batch_action() (NULL outside one), hemlun_log_batch_object() and
// hemlun_log_batch_mark() (the last log row before it); hemlun_log_wrote(id, object), called for
// each log row written, and hemlun_log_pending(object), the row the open transaction last wrote
// when its 对象 is `object` (else NULL); and the 内容 of a change, put together as store/logrules.h
// says it (a function call the connection reads at once, where the SQL that says the same takes
// long to read on every connection): hemlun_log_changes(OLD.a, NEW.a, …) on
// logrules::headerColumns(), hemlun_log_line_change(OLD.a, NEW.a, …) on logrules::lineColumns() and
// hemlun_log_line(what, a, …) on logrules::lineSummaryColumns(). They live on the connection only, so the
// file stays readable by any tool.
namespace sqlite {

Status registerLogFunctions(const QSqlDatabase& db);

// Who acts on the connection from now on; the workstation is the computer's host name.
void setLogAccount(sqlite3* handle, const QString& account);
// A batch of `action` on `object` runs on the connection: its changes leave one row of it, after
// the log's row `mark`. An empty action ends it.
void setLogBatch(sqlite3* handle, const QString& action, const QString& object = QString(), qint64 mark = 0);

// How many transactions the connection rolled back so far.
qint64 logRollbacks(sqlite3* handle);

// A number as the log shows it: its shortest digits that read back as the same double, never in
// exponent form (0.00001, 1e+16 as 10000000000000000).
QString logNumberText(double value);

} // namespace sqlite
