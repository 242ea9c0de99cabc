#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QVariantList>

// Rules the server keeps itself, whatever a workstation sends: a goods line and a cipher row belong
// to a stored invoice (deleting the invoice takes them along), and a user name is had once in any
// letter case.
namespace postgresql {

// Adds the rules a database lacks, once, at its open. Rows an older release left that break them
// stay as they are and do not stop the open: the line and cipher rules then hold for every row
// written from now on (rows without their invoice are for the data check to show), and the user
// name rule waits, looked for again at each open, until no two names differ only in case.
Status ensureGuards(QSqlDatabase db);
// The same when it is known already how many of the three rules stand (see guardsPresent).
Status ensureGuards(QSqlDatabase db, int present);

// A statement whose one value is how many of the three rules the database has, with its values.
QString guardsPresent();
QVariantList guardsPresentValues();
constexpr int kGuards = 3;

} // namespace postgresql
