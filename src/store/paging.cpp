#include "store/paging.h"

#include "store/sqlquery.h"

namespace paging {

QString containsCondition(const QString& column, const QString& text, QVariantList* values) {
    if (text.isEmpty())
        return QString();
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    values->append(QString(QLatin1Char('%') + escaped + QLatin1Char('%')));
    return QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

namespace {

bool sortsById(const QString& sortKey) {
    return sortKey.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

// Nulls stand first ascending and last descending, as SQLite sorts them unasked; said out loud for
// the engines that sort them the other way.
QString orderOf(const QString& sortKey, bool descending) {
    const QLatin1String dir = descending ? QLatin1String(" DESC") : QLatin1String(" ASC");
    QString order = QStringLiteral(" ORDER BY ") + sortKey +
                    (descending ? QLatin1String(" DESC NULLS LAST") : QLatin1String(" ASC NULLS FIRST"));
    if (!sortsById(sortKey))
        order += QStringLiteral(", ID") + dir;
    return order;
}

// Read in ascending order, a null value stands below every other; in descending order above.
QVector<SeekPart> pastParts(const QString& key, bool descending, const ListSeek& seek) {
    const QLatin1String beyond = descending ? QLatin1String(" < ?") : QLatin1String(" > ?");
    if (sortsById(key))
        return {{QStringLiteral("ID") + beyond, {seek.id}}};
    if (seek.value.isNull()) {
        // Past a null: the nulls with a key further on, then, ascending, every value.
        const SeekPart nulls{QStringLiteral("(") + key + QStringLiteral(" IS NULL AND ID") + beyond +
                                 QStringLiteral(")"),
                             {seek.id}};
        if (descending)
            return {nulls};
        return {nulls, {key + QStringLiteral(" IS NOT NULL"), {}}};
    }
    // The bound on the value is what the index reads as a range; the key breaks the ties.
    const QLatin1String upTo = descending ? QLatin1String(" <= ?") : QLatin1String(" >= ?");
    const SeekPart past{QStringLiteral("(") + key + upTo + QStringLiteral(" AND (") + key + beyond +
                            QStringLiteral(" OR ID") + beyond + QStringLiteral("))"),
                        {seek.value, seek.value, seek.id}};
    if (!descending)
        return {past};
    return {past, {key + QStringLiteral(" IS NULL"), {}}}; // the nulls stand last
}

// Read backward, the list's descending order is read ascending and the other way round.
bool readsDescending(Qt::SortOrder direction, const ListSeek& seek) {
    return (direction == Qt::DescendingOrder) != seek.backward();
}

} // namespace

QVector<SeekPart> seekParts(const QString& sortKey, Qt::SortOrder direction, const ListSeek& seek) {
    if (seek.from == ListSeek::From::Start || seek.from == ListSeek::From::End)
        return {SeekPart()};
    return pastParts(sortKey, readsDescending(direction, seek), seek);
}

QString pageOrder(const QString& sortKey, Qt::SortOrder direction, const ListSeek& seek) {
    return orderOf(sortKey, readsDescending(direction, seek)) + QStringLiteral(" LIMIT ?");
}

QString listOrder(const QString& sortKey, Qt::SortOrder direction) {
    return orderOf(sortKey, direction == Qt::DescendingOrder);
}

Result<QVector<ListSeek>> seekPoints(const QSqlDatabase& db, const QString& keys, const QVariantList& values,
                                     int every) {
    sql::Query q(db);
    if (Status s = sql::exec(q, keys, values); !s)
        return s;
    QVector<ListSeek> points;
    for (qint64 position = 1;; ++position) {
        switch (q.next()) {
        case sql::Step::Row:
            if (position % qMax(1, every) == 0)
                points << ListSeek::after(q.value(0), q.value(1).toLongLong());
            break;
        case sql::Step::End:
            return points;
        case sql::Step::Failed:
            return q.status();
        }
    }
}

} // namespace paging
