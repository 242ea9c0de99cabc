#pragma once

#include "base/listorder.h"
#include "base/listseek.h"
#include "base/result.h"
#include "store/sqlquery.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <algorithm>
#include <optional>
#include <type_traits>

// The statement pieces that the stores' paged reads share.
namespace paging {

// " WHERE <column> LIKE ? ESCAPE '\'" with "%text%" (LIKE's own wildcards in `text` escaped) added
// to `values`; nothing when `text` is empty.
QString containsCondition(const QString& column, const QString& text, QVariantList* values);

// Reading a page by seeking from a row (see base/listseek.h). `sortKey` is the sorted column or
// expression, from the store's own table, never text from outside; rows with equal values follow
// their ID in the same direction, so a page that seeks from a row neither skips nor repeats one.
// Nulls stand first in ascending order and last in descending order, as SQLite sorts them.
//
// The rows past a row are those with an equal value and a key further on, then those with a value
// further on; the nulls, which no comparison reaches, are a part of their own. Each part is one
// condition that an index on the sorted column reads as a range, so a page costs the same at any
// depth: a page is read part by part until it is full.
struct SeekPart {
    QString condition; // empty: every row
    QVariantList values;
};
QVector<SeekPart> seekParts(const QString& sortKey, Qt::SortOrder direction, const ListSeek& seek);

// A list sorted by a value that another table holds for each row, found by a key the row keeps (an
// invoice's party name by its party key). No index of the listed table holds that value, so the
// list is read from two statements. `valued` joins the listed rows to the other table: its index on
// the value reads them in order and the listed table's index on the key finds the rows of each, so
// only the ties of one value are sorted (by ID). `nulls` reads the rows given no value (those for
// which `isNull` holds), which stand where nulls stand, in order of ID alone. Either may carry its
// own select list; both name the listed row's key ID.
struct LookedUp {
    QString valued; // "SELECT … FROM … JOIN …": each listed row that has a value, once; `key` is it
    QString key;
    QString nulls;  // "SELECT … FROM <listed table>"
    QString isNull; // a condition on the listed table
};

// A statement of a page and the values it binds after the filter's, LIMIT not yet added.
struct PartStatement {
    QString statement;
    QVariantList values;
};
QVector<PartStatement> partStatements(const QString& select, const QString& where, const QString& sortKey,
                                      Qt::SortOrder direction, const ListSeek& seek);
QVector<PartStatement> partStatements(const LookedUp& source, const QString& where, Qt::SortOrder direction,
                                      const ListSeek& seek);

// The statements run one after the other, each asked for the rows the page still lacks.
template <typename Read>
auto readParts(const QSqlDatabase& db, const QVector<PartStatement>& parts, const QVariantList& values,
               bool backward, int limit, Read read)
    -> Result<QVector<std::invoke_result_t<Read, const sql::Query&>>> {
    QVector<std::invoke_result_t<Read, const sql::Query&>> page;
    for (const PartStatement& part : parts) {
        if (page.size() >= limit)
            break;
        const QVariantList bound = values + part.values + QVariantList{qlonglong(limit - page.size())};
        sql::Query q(db);
        if (Status s = sql::exec(q, part.statement + QStringLiteral(" LIMIT ?"), bound); !s)
            return s;
        auto rows = sql::rows(q, read);
        if (!rows)
            return rows.status();
        page += rows.value();
    }
    if (backward)
        std::reverse(page.begin(), page.end());
    return page;
}

// A page of at most `limit` rows: `select` ("SELECT … FROM …") with the filter's own `where`
// (" WHERE …" or empty) and its `values`, each row made by `read`, in the list's order.
template <typename Read>
auto readPage(const QSqlDatabase& db, const QString& select, const QString& where, const QVariantList& values,
              const QString& sortKey, Qt::SortOrder direction, const ListSeek& seek, int limit, Read read) {
    return readParts(db, partStatements(select, where, sortKey, direction, seek), values, seek.backward(),
                     limit, read);
}

// The same for a list sorted by a looked-up value.
template <typename Read>
auto readPage(const QSqlDatabase& db, const LookedUp& source, const QString& where,
              const QVariantList& values, Qt::SortOrder direction, const ListSeek& seek, int limit,
              Read read) {
    return readParts(db, partStatements(source, where, direction, seek), values, seek.backward(), limit,
                     read);
}

// " ORDER BY <sortKey> ASC|DESC, ID ASC|DESC": the list's whole order, as readPage pages it.
QString listOrder(const QString& sortKey, Qt::SortOrder direction);

// "SELECT <sortKey>, ID": how the statements seekPoints reads begin, the sort value and the ID of
// each listed row, where seekPoints reads them back.
QString seekKeys(const QString& sortKey);

// Places to seek from, one per `every` rows: element k seeks after the row at position
// (k + 1) * every - 1, so that the page starting at (k + 1) * every is read at once. `keys` begins
// with seekKeys() and lists every listed row in the list's order; only the two values are read.
Result<QVector<ListSeek>> seekPoints(const QSqlDatabase& db, const QString& keys, const QVariantList& values,
                                     int every);
// The same for a list sorted by a looked-up value, read by the statements its pages are read by:
// `keys` selects the value and the ID alone (each part begins with seekKeys()), the filter's
// `where` and `values` narrow it.
Result<QVector<ListSeek>> seekPoints(const QSqlDatabase& db, const LookedUp& keys, const QString& where,
                                     const QVariantList& values, Qt::SortOrder direction, int every);

} // namespace paging
