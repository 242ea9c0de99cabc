#pragma once

#include "store/result.h"

#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>

class QSqlDatabase;

namespace sql {

// Prepares `statement`, binds `values` positionally and runs it. Every value reaches SQLite as a
// bound parameter, so any text, quotes included, is stored as typed.
Status exec(QSqlQuery& query, const QString& statement, const QVariantList& values = {});

// The text a column value shows: Null is empty text, a stored number is its plain decimal text.
QString text(const QVariant& value);

// The failure of `query` as a Status carrying the database's reason.
Status failure(const QSqlQuery& query);

} // namespace sql
