/*
 * Keeps the rows of 作废发票. markVoided checks and inserts a mark inside its own Write transaction,
 * and cancel deletes one inside its own. markInTransaction opens no transaction, so it can run
 * inside a caller's, and it does its own checks under that caller's lock.
 */
#include "store/voidstore.h"

#include "store/recordfields.h"
#include "store/redletterstore.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

#include <array>

namespace {

VoidMark readMark(const sql::Query& r) {
    return records::voidMark().read(r);
}

} // namespace

Result<std::optional<VoidMark>> VoidStore::markOf(const QString& number) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT %1 FROM 作废发票 WHERE 发票号 = ?").arg(records::voidMark().list()), {number});
        !s)
        return s;
    return sql::firstRow(q, readMark);
}

Status VoidStore::markVoided(const VoidMark& mark) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    if (Status s = markInTransaction(mark); !s)
        return s;
    return tx.commit();
}

Status VoidStore::markInTransaction(const VoidMark& mark) {
    records::SelectList columns;
    // The three counts come from one SELECT of three subqueries, each bound to the same number, so
    // every condition is read in one round trip.
    const records::PlacedValue storedCount = columns.add(QStringLiteral("(SELECT count(*) FROM 主信息 WHERE 发票号 = ?)"));
    const records::PlacedValue voidedCount =
        columns.add(QStringLiteral("(SELECT count(*) FROM 作废发票 WHERE 发票号 = ?)"));
    const records::PlacedValue creditCount =
        columns.add(QStringLiteral("(SELECT count(*) FROM 红字发票 WHERE 原发票号 = ?)"));
    sql::Query check(m_db);
    if (Status s = sql::exec(check, QStringLiteral("SELECT ") + columns.text(), {mark.number, mark.number, mark.number});
        !s)
        return s;
    const Result<std::optional<std::array<qint64, 3>>> counts = sql::firstRow(check, [&](const sql::Query& r) {
        return std::array<qint64, 3>{storedCount.integer(r), voidedCount.integer(r), creditCount.integer(r)};
    });
    if (!counts)
        return counts.status();
    // No row at all reads as three zeros, which is then refused as an unknown invoice.
    const auto [stored, voided, credited] = counts->value_or(std::array<qint64, 3>{});
    // Checked in this order, so a number that is both voided and credited is reported as voided.
    if (stored == 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("未找到发票号%1，可能已被其他工作站删除。").arg(mark.number));
    if (voided > 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1已作废。").arg(mark.number));
    // Its red-letter invoices correct it: it stays as they were issued against it.
    if (credited > 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1已开具红字发票，不能作废。").arg(mark.number));
    sql::Query insert(m_db);
    static const QString insertMark = tables::insertStatement(tables::voidMarks());
    return sql::exec(insert, insertMark, records::voidMark().values(mark));
}

Status VoidStore::cancel(const QString& number, const QDateTime& now) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    // Read on the same connection inside tx, so the mark checked here is the one the DELETE
    // removes.
    const Result<std::optional<VoidMark>> mark = markOf(number);
    if (!mark)
        return mark.status();
    if (!*mark)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1未作废。").arg(number));
    // A voiding reported with a month's return stays in it.
    const QDate voided = (*mark)->time.date();
    // Year and month must both match: a mark made in March is refused in March of the following
    // year.
    if (voided.year() != now.date().year() || voided.month() != now.date().month())
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1于%2作废，只能在作废当月取消作废。")
                                                       .arg(number, voided.toString(QStringLiteral("yyyy年M月"))));
    // The delete comes before the over-credit check so that the check sees the number as no longer
    // voided; if the check refuses, the return skips commit() and the delete is rolled back.
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("DELETE FROM 作废发票 WHERE 发票号 = ?"), {number}); !s)
        return s;
    // A red-letter invoice credits again once it is no longer voided: not beyond what its original
    // has left.
    if (Status s = redletter::refuseOverCreditAsStored(m_db, number); !s)
        return s;
    return tx.commit();
}
