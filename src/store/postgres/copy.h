#pragma once

#include "base/result.h"
#include "store/connection.h"
#include "store/databasecopy.h"

#include <QPair>
#include <QVector>
#include <functional>

class Database;

namespace tables {
struct Table;
}

namespace postgresql {

using Progress = databasecopy::Progress;
using Copied = databasecopy::Copied;

// Copies every table of `source` (any engine) into `target`, a database on the server that holds
// our schema and nothing else yet: only the default print options and template folder, and the
// accounts made at the window's first start there, which the source's replace (the accounts only
// when the source has any). Keys are kept and the key sequences moved forward past them; the log is
// a record and loses nothing: the server's rows stay, the source's follow under new keys, and a row
// of 导入 on `origin` (内容 迁移到服务器数据库) says the copy was made. All in one
// transaction, checked before the commit: the same rows per table and the same sum of each money
// column. Refused (nothing written) when the target already holds data, the source repeats an
// invoice number (the server's unique index cannot take it) or `progress` stopped the copy.
Result<Copied> copyInto(const Database& source, const Database& target, const Progress& progress,
                        const QString& origin);

// Copies `table` from `source` into the server database `target` (tablecopy::copyRows), moves its
// key sequence forward past the copied keys (never back: see sequences.h) and checks the copy
// against the source's tally `expected`; a copy that does not agree fails with `mismatch` as its
// reason. Returns the rows copied.
Result<qint64> copyTableChecked(const Database& source, const Database& target, const tables::Table& table,
                                const QVector<double>& expected, const std::function<bool(qint64)>& progress,
                                const QString& mismatch);

} // namespace postgresql
