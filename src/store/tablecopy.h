#pragma once

#include "base/result.h"
#include "store/tables.h"

#include <QVector>
#include <functional>

class Database;

// Copying the rows of the invoice database's tables from one database into another, on either
// engine: a copy onto a server, a backup from it, a restore into it.
namespace tablecopy {

// Told the rows of the table at hand copied so far; returning false stops the copy, which then
// fails as ErrorKind::Refused.
using Progress = std::function<bool(qint64 rows)>;

// Whether copied rows keep their keys (into a table that is empty) or take the target's next ones
// after the rows it holds (the rows of a record kept beside those it has).
enum class Keys { Kept, New };

// Copies every row of `table` from `source` into `target` in the order of entry: the columns of the
// table's description, row keys as `keys` says. Read in pages along the key, so neither engine holds
// a whole table in memory at once. The caller holds the transactions of both.
Result<qint64> copyRows(const Database& source, const Database& target, const tables::Table& table,
                        const Progress& progress = {}, Keys keys = Keys::Kept);

// The row count and the sum of each money column of `table`.
Result<QVector<double>> tally(const Database& db, const tables::Table& table);

// Whether two tallies agree: the same rows and, to the cent, the same sums.
bool sameTally(const QVector<double>& a, const QVector<double>& b);

// The tally of every table of `db`, in the order of tables::all(), and their rows together.
struct Tallies {
    QVector<QVector<double>> perTable;
    qint64 rows = 0;
};
Result<Tallies> tallyAll(const Database& db);

} // namespace tablecopy
