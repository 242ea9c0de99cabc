#include "store/paging.h"

#include "store/recordmap.h"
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

QString listOrder(const QString& sortKey, Qt::SortOrder direction) {
    return orderOf(sortKey, direction == Qt::DescendingOrder);
}

namespace {

QString narrowed(const QString& statement, const QString& where, const QString& condition) {
    if (condition.isEmpty())
        return statement + where;
    return statement + where + (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
           condition;
}

// The parts of a list sorted by a looked-up value: those of the rows with a value, read through the
// join, and those of the nulls, read alone. The same parts as pastParts gives, each null part a
// statement of its own.
struct LookedUpPart {
    bool nulls;
    SeekPart seek;
};
QVector<LookedUpPart> lookedUpParts(const QString& key, bool descending, const ListSeek& seek) {
    const LookedUpPart valued{false, {key + QStringLiteral(" IS NOT NULL"), {}}};
    const LookedUpPart nulls{true, {}};
    if (seek.from == ListSeek::From::Start || seek.from == ListSeek::From::End)
        return descending ? QVector<LookedUpPart>{valued, nulls} : QVector<LookedUpPart>{nulls, valued};
    const QLatin1String beyond = descending ? QLatin1String(" < ?") : QLatin1String(" > ?");
    if (seek.value.isNull()) {
        const LookedUpPart past{true, {QStringLiteral("ID") + beyond, {seek.id}}};
        return descending ? QVector<LookedUpPart>{past} : QVector<LookedUpPart>{past, valued};
    }
    const QLatin1String upTo = descending ? QLatin1String(" <= ?") : QLatin1String(" >= ?");
    const LookedUpPart past{false,
                            {QStringLiteral("(") + key + upTo + QStringLiteral(" AND (") + key + beyond +
                                 QStringLiteral(" OR ID") + beyond + QStringLiteral("))"),
                             {seek.value, seek.value, seek.id}}};
    return descending ? QVector<LookedUpPart>{past, nulls} : QVector<LookedUpPart>{past};
}

// No null is read in either statement, so neither order says where nulls go: an engine whose index
// keeps them at the other end reads the index as it is.
QVector<PartStatement> lookedUpStatements(const LookedUp& source, const QString& where, bool descending,
                                          const ListSeek& seek) {
    const QLatin1String dir = descending ? QLatin1String(" DESC") : QLatin1String(" ASC");
    QVector<PartStatement> statements;
    for (const LookedUpPart& part : lookedUpParts(source.key, descending, seek)) {
        if (part.nulls) {
            QString condition = source.isNull;
            if (!part.seek.condition.isEmpty())
                condition += QStringLiteral(" AND ") + part.seek.condition;
            statements.append(
                {narrowed(source.nulls, where, condition) + QStringLiteral(" ORDER BY ID") + dir,
                 part.seek.values});
        } else {
            statements.append({narrowed(source.valued, where, part.seek.condition) +
                                   QStringLiteral(" ORDER BY ") + source.key + dir + QStringLiteral(", ID") +
                                   dir,
                               part.seek.values});
        }
    }
    return statements;
}

// The two values a seek point is made of, as seekKeys() lists them; the sort value stands in as
// %1 until a statement names it.
struct SeekKeyColumns {
    records::SelectList list;
    records::PlacedValue value = list.add(QStringLiteral("%1"));
    records::PlacedValue id = list.add(QStringLiteral("ID"));
};

Status collectPoints(const QSqlDatabase& db, const QString& keys, const QVariantList& values, int every,
                     qint64* position, QVector<ListSeek>* points) {
    const SeekKeyColumns& columns = records::layout<SeekKeyColumns>();
    sql::Query q(db);
    if (Status s = sql::exec(q, keys, values); !s)
        return s;
    for (;;) {
        switch (q.next()) {
        case sql::Step::Row:
            if (++*position % qMax(1, every) == 0)
                *points << ListSeek::after(columns.value.value(q), columns.id.integer(q));
            break;
        case sql::Step::End:
            return Status::success();
        case sql::Step::Failed:
            return q.status();
        }
    }
}

} // namespace

QVector<PartStatement> partStatements(const QString& select, const QString& where, const QString& sortKey,
                                      Qt::SortOrder direction, const ListSeek& seek) {
    QVector<PartStatement> statements;
    for (const SeekPart& part : seekParts(sortKey, direction, seek))
        statements.append(
            {narrowed(select, where, part.condition) + orderOf(sortKey, readsDescending(direction, seek)),
             part.values});
    return statements;
}

QVector<PartStatement> partStatements(const LookedUp& source, const QString& where, Qt::SortOrder direction,
                                      const ListSeek& seek) {
    return lookedUpStatements(source, where, readsDescending(direction, seek), seek);
}

QString seekKeys(const QString& sortKey) {
    return QStringLiteral("SELECT ") + records::layout<SeekKeyColumns>().list.text().arg(sortKey);
}

Result<QVector<ListSeek>> seekPoints(const QSqlDatabase& db, const QString& keys, const QVariantList& values,
                                     int every) {
    QVector<ListSeek> points;
    qint64 position = 0;
    if (Status s = collectPoints(db, keys, values, every, &position, &points); !s)
        return s;
    return points;
}

Result<QVector<ListSeek>> seekPoints(const QSqlDatabase& db, const LookedUp& keys, const QString& where,
                                     const QVariantList& values, Qt::SortOrder direction, int every) {
    QVector<ListSeek> points;
    qint64 position = 0;
    for (const PartStatement& part :
         lookedUpStatements(keys, where, direction == Qt::DescendingOrder, ListSeek::start()))
        if (Status s = collectPoints(db, part.statement, values + part.values, every, &position, &points); !s)
            return s;
    return points;
}

} // namespace paging
