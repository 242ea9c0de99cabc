#include "store/picksearch.h"

#include "base/pinyininitials.h"
#include "store/recordmap.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"

#include <QRegularExpression>

namespace picksearch {
namespace {

bool isLatinLetters(const QString& text) {
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    return letters.match(text).hasMatch();
}

// An entry as the search lists it: the key, the name and the detail of the source's rows.
struct EntryColumns {
    records::SelectList list;
    records::PlacedValue id, name, detail;

    explicit EntryColumns(const Source& source)
        : id(list.add(QStringLiteral("ID"))), name(list.add(source.nameColumn)),
          detail(list.add(source.detailColumn)) {}
    PickEntry read(const sql::Query& row) const {
        return {id.integer(row), name.text(row), detail.text(row)};
    }
};

} // namespace

Result<QVector<PickEntry>> find(QSqlDatabase db, const Source& source, const QString& typedText,
                                const std::optional<PickEntry>& after, int limit) {
    const QString typed = typedText.trimmed();
    const SqlDialect& dialect = dialectOf(db);
    const bool byInitials = isLatinLetters(typed);
    const QString initialsBegin = byInitials ? dialect.initialsBeginWithBound(source.nameColumn) : QString();
    // Rows tested here as they are read, where the engine cannot test initials itself.
    const bool testedHere = byInitials && initialsBegin.isEmpty();
    // Text typed is looked for in every row: reading the table through and sorting what it passes
    // costs the same for a text found once as for one found everywhere, where reading in the
    // name's order would look up every row the index passes on the way to a rare match.
    const QString sortName =
        typed.isEmpty() || testedHere ? source.nameColumn : dialect.unindexed(source.nameColumn);
    QVariantList values;
    QString where = QStringLiteral(" WHERE ") + sortName + QStringLiteral(" IS NOT NULL");
    if (after) {
        // The page starts where the last one stopped.
        where += QStringLiteral(" AND (") + sortName + QStringLiteral(", ID) > (?, ?)");
        values << after->name << after->id;
    }
    if (!typed.isEmpty() && !testedHere) {
        // The text as typed, wildcards none; numbers are kept in capitals, so letters typed small
        // find them too.
        QStringList parts = {dialect.positionOfBoundTextIn(source.nameColumn) + QStringLiteral(" > 0"),
                             dialect.positionOfBoundTextIn(source.detailColumn) + QStringLiteral(" > 0")};
        values << typed << typed;
        if (typed.toUpper() != typed) {
            parts << dialect.positionOfBoundTextIn(source.detailColumn) + QStringLiteral(" > 0");
            values << typed.toUpper();
        }
        if (byInitials) {
            // Letters typed small find a name's capitals too, as its initials do.
            if (typed.toUpper() != typed) {
                parts << dialect.positionOfBoundTextIn(source.nameColumn) + QStringLiteral(" > 0");
                values << typed.toUpper();
            }
            parts << initialsBegin;
            values << typed.toUpper();
        }
        where += QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    const EntryColumns columns(source);
    QString statement = QStringLiteral("SELECT ") + columns.list.text() + QStringLiteral(" FROM ") +
                        source.table + where + QStringLiteral(" ORDER BY ") + sortName +
                        QStringLiteral(", ID");
    // Without the engine's own test, rows are read in name order and tested here until the page is
    // full, so what any program wrote is found without an index of its own to keep up to date.
    if (!testedHere) {
        statement += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    sql::Query q(db);
    if (Status s = sql::exec(q, statement, values); !s)
        return s;
    if (!testedHere)
        return sql::rows(q, [&columns](const sql::Query& row) { return columns.read(row); });

    const QString initials = typed.toUpper();
    QVector<PickEntry> found;
    while (found.size() < limit) {
        switch (q.next()) {
        case sql::Step::Row: {
            PickEntry e = columns.read(q);
            if (e.name.contains(typed, Qt::CaseInsensitive) ||
                e.detail.contains(typed, Qt::CaseInsensitive) ||
                hemlun::pinyinInitials(e.name).startsWith(initials))
                found.append(std::move(e));
            break;
        }
        case sql::Step::End:
            return found;
        case sql::Step::Failed:
            return q.status();
        }
    }
    return found;
}

} // namespace picksearch
