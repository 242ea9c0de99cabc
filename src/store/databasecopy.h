#pragma once

#include "base/result.h"
#include "store/connection.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class Database;

// Copying a whole database of ours into another that several workstations are to share.
namespace databasecopy {

// Told the rows done and the rows in all; returning false stops the work, which then fails as
// ErrorKind::Refused with nothing changed in the target.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// What a copy moved: rows per table, in the order of tables::all().
struct Copied {
    QVector<QPair<QString, qint64>> rows;
};

// Copies every table of `source` (any engine) into `target`, which holds our schema and nothing
// else yet (only what a first start puts there), in one transaction, checked before the commit.
// Refused, nothing written, when the target already holds data, cannot take the source's rows, or
// `progress` stopped the copy; see the target engine's receiveCopy. The target's log names the copy
// as made from `origin` (where the source is, when not given: a source read from a scratch copy of
// the operator's file names the file).
Result<Copied> copyInto(const Database& source, const Database& target, const Progress& progress = {},
                        const QString& origin = QString());

// The same into the database `target` describes: set up first when empty, and emptied again when
// the copy fails, so a failed copy leaves the database as it found it.
Result<Copied> copyInto(const Database& source, const ConnectionDescription& target,
                        const Progress& progress = {}, const QString& origin = QString());

} // namespace databasecopy
