#pragma once

#include "base/pickentry.h"
#include "base/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

// Searching a table of named rows as the operator types, sorted by name then ID, a page at a time.
namespace picksearch {

struct Source {
    QString table;
    QString nameColumn;
    QString detailColumn;
};

// The first `limit` rows past `after` (nullopt: from the first) whose name or detail holds `typed`,
// or, when `typed` is Latin letters only, whose name's initials (hemlun::pinyinInitials) begin
// with it. Empty `typed` lists every named row. Rows are read in the order of the name's index and
// the read stops once the page is full, so a page costs about the same however many rows there are.
Result<QVector<PickEntry>> find(QSqlDatabase db, const Source& source, const QString& typed,
                                const std::optional<PickEntry>& after, int limit);

} // namespace picksearch
