#pragma once

#include "base/listorder.h"

#include <QString>
#include <QVariantList>
#include <optional>

// The statement tail that the stores' page() reads share.
namespace paging {

// " ORDER BY <column> ASC|DESC, ID ASC|DESC LIMIT ? OFFSET ?". `column` must come from the store's
// own table of sortable column names. Rows with equal values keep the order of entry, so that
// consecutive pages neither overlap nor skip a row.
QString orderAndWindow(const QString& column, Qt::SortOrder direction);

// The values the window binds, after the filter's own.
QVariantList windowValues(qint64 offset, int limit);

// " WHERE <column> LIKE ? ESCAPE '\'" with "%text%" (LIKE's own wildcards in `text` escaped) added
// to `values`; nothing when `text` is empty.
QString containsCondition(const QString& column, const QString& text, QVariantList* values);

} // namespace paging
