/*
 * Links red-letter invoices to the originals they correct in 红字发票, and enforces the rule that an
 * original plus its non-voided red-letter invoices never sums below zero. issue works inside one
 * write transaction: it checks the original in one statement, inserts the red invoice's rows,
 * inserts the link, writes a log row and runs refuseOverCredit, returning before tx.commit() at
 * the first failure. refuseOverCredit finds the group's original, loads every member's total and
 * hands them to CreditGroup::excessCents. refuseOverCreditAsStored feeds the same check the total
 * already stored.
 */
#include "store/redletterstore.h"

#include "base/storedreading.h"
#include "store/invoicecopy.h"
#include "store/invoicestatus.h"
#include "store/logrules.h"
#include "store/logstore.h"
#include "store/recordfields.h"
#include "store/recordmap.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

namespace {

RedLetterLink readLink(const sql::Query& r) {
    return records::redLetterLink().read(r);
}

} // namespace

// Selects the link columns of the row keyed by `number` and maps the first row, if any, through
// readLink.
Result<std::optional<RedLetterLink>> RedLetterStore::linkOf(const QString& number) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT %1 FROM 红字发票 WHERE 发票号 = ?").arg(records::redLetterLink().list()), {number});
        !s)
        return s;
    return sql::firstRow(q, readLink);
}

Result<QStringList> RedLetterStore::issuedAgainst(const QString& original) const {
    return redletter::issuedAgainst(m_db, original);
}

// The subquery keeps only red-letter invoices linked to `original` that pass notVoided, so the
// lines of a voided red-letter invoice are left out. ORDER BY ID returns the lines in order of
// entry.
Result<QVector<InvoiceLine>> RedLetterStore::creditedLines(const QString& original) const {
    sql::Query q(m_db);
    q.setForwardOnly(true);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT %1 FROM 开出商品明细 WHERE 发票号 IN (SELECT r.发票号 FROM 红字发票 r "
                                            "WHERE r.原发票号 = ? AND %2) ORDER BY ID")
                                 .arg(records::invoiceLine().list(), invoicestatus::notVoided(QStringLiteral("r.发票号"))),
                             {original});
        !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::invoiceLine().read(r); });
}

Status RedLetterStore::issue(const RedLetterLink& link, const InvoiceRows& red) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    records::SelectList columns;
    // Three scalar count subqueries are read in one statement, each bound to the original's
    // number, which is why the bound values list it three times.
    const records::PlacedValue stored =
        columns.add(QStringLiteral("(SELECT count(*) FROM 主信息 WHERE 发票号 = ?)"));
    const records::PlacedValue voided =
        columns.add(QStringLiteral("(SELECT count(*) FROM 作废发票 WHERE 发票号 = ?)"));
    const records::PlacedValue redItself =
        columns.add(QStringLiteral("(SELECT count(*) FROM 红字发票 WHERE 发票号 = ?)"));
    sql::Query check(m_db);
    const QString& original = link.originalNumber;
    if (Status s = sql::exec(check, QStringLiteral("SELECT ") + columns.text(), {original, original, original}); !s)
        return s;
    struct Found {
        qint64 stored = 0, voided = 0, red = 0;
    };
    // Count subqueries yield one row; value_or(Found()) reads an absent row as all zeros, which
    // then reports the original as not found.
    const Result<std::optional<Found>> found = sql::firstRow(check, [&](const sql::Query& r) {
        return Found{stored.integer(r), voided.integer(r), redItself.integer(r)};
    });
    if (!found)
        return found.status();
    const Found f = found->value_or(Found());
    // The checks run in a fixed order: missing, then voided, then itself a red-letter invoice. A
    // voided red-letter original is therefore reported as voided.
    if (f.stored == 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("未找到发票号%1，可能已被其他工作站删除。").arg(original));
    if (f.voided > 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1已作废，不能开具红字发票。").arg(original));
    if (f.red > 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1是红字发票，不能再开具红字发票。").arg(original));
    if (Status s = invoicecopy::insert(m_db, red); !s)
        return s;
    sql::Query insert(m_db);
    static const QString insertLink = tables::insertStatement(tables::redLetterLinks());
    // The link is stored under the number in the red invoice's header, whatever link.number held.
    RedLetterLink linked = link;
    linked.number = red.header.number;
    if (Status s = sql::exec(insert, insertLink, records::redLetterLink().values(linked)); !s)
        return s;
    if (Status s = LogStore(m_db).note(logrules::kRedLetter, linked.number,
                                       QStringLiteral("原发票号%1，红字信息表编号%2").arg(original, link.noticeNumber));
        !s)
        return s;
    // The credit check runs last, once the red invoice and its link exist, so refuseOverCredit
    // finds it in its original's group. A total that does not parse counts as 0 cents.
    const std::optional<qint64> total = hemlun::centsOfText(red.header.total);
    if (Status s = redletter::refuseOverCredit(m_db, linked.number, total.value_or(0)); !s)
        return s;
    return tx.commit();
}

namespace redletter {

Result<QStringList> issuedAgainst(QSqlDatabase db, const QString& original) {
    sql::Query q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 发票号 FROM 红字发票 WHERE 原发票号 = ? ORDER BY ID"), {original});
        !s)
        return s;
    Result<QVector<QString>> numbers = sql::rows(q, records::onlyText);
    if (!numbers)
        return numbers.status();
    return QStringList(numbers->cbegin(), numbers->cend());
}

// Adds every credit to the original. For example, an original of 10000 with credits -6000 and
// -5000 nets -1000, so the excess is 1000. With no credits the result is 0 even for a negative
// original.
qint64 CreditGroup::excessCents() const {
    qint64 net = originalCents;
    for (const qint64 credit : creditCents)
        net += credit;
    return creditCents.isEmpty() || net >= 0 ? 0 : -net;
}

Status refuseOverCredit(QSqlDatabase db, const QString& number, qint64 totalCents) {
    // The group's original: the one `number` credits, else `number` itself when it has red-letter
    // invoices; NULL for an invoice outside any group, which is all most writes need to know.
    sql::Query q(db);
    // The CAST gives the second branch the dialect's text type so coalesce compares like types. No
    // row, or a NULL, means `number` is outside any group.
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT coalesce((SELECT 原发票号 FROM 红字发票 WHERE 发票号 = ?), "
                                            "CASE WHEN EXISTS (SELECT 1 FROM 红字发票 WHERE 原发票号 = ?) "
                                            "THEN CAST(? AS %1) END)")
                                 .arg(dialectOf(db).textType()),
                             {number, number, number});
        !s)
        return s;
    const Result<std::optional<QVariant>> linked = sql::firstRow(q, records::onlyValue);
    if (!linked)
        return linked.status();
    if (!*linked || (*linked)->isNull())
        return Status::success();
    const QString original = (*linked)->toString();
    // The original's total and each of its red-letter invoices' totals that are not voided, the one
    // being written as it is about to be.
    records::SelectList columns;
    const records::PlacedValue key = columns.add(QStringLiteral("h.发票号"));
    const records::PlacedValue total = columns.add(QStringLiteral("h.总金额"));
    const records::PlacedValue isOriginal = columns.add(QStringLiteral("o"));
    // UNION ALL lists the original with o = 1 and each non-voided red-letter invoice with o = 0.
    // The join with 主信息 drops any member whose header row is missing, so a deleted original never
    // appears.
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT %1 FROM (SELECT 发票号, 1 AS o FROM 主信息 WHERE 发票号 = ? "
                                            "UNION ALL SELECT r.发票号, 0 AS o FROM 红字发票 r WHERE r.原发票号 = ? "
                                            "AND %2) AS g JOIN 主信息 AS h ON h.发票号 = g.发票号")
                                 .arg(columns.text(), invoicestatus::notVoided(QStringLiteral("r.发票号"))),
                             {original, original});
        !s)
        return s;
    struct Member {
        qint64 cents = 0;
        bool original = false;
    };
    const Result<QVector<Member>> members = sql::rows(q, [&](const sql::Query& r) {
        // The invoice being written is weighed at totalCents instead of its stored total. Stored
        // totals that cannot be read count as 0.
        return Member{key.text(r) == number ? totalCents : hemlun::readCents(total.value(r)).value_or(0),
                      isOriginal.integer(r) != 0};
    });
    if (!members)
        return members.status();
    CreditGroup group;
    bool originalThere = false;
    for (const Member& m : *members) {
        if (m.original) {
            originalThere = true;
            group.originalCents = m.cents;
        } else {
            group.creditCents << m.cents;
        }
    }
    // With its original gone the data check says so.
    const qint64 excess = originalThere ? group.excessCents() : 0;
    if (excess == 0)
        return Status::success();
    // The refusal names the original and the excess, turned from cents into yuan text by
    // centsText.
    return Status::failure(ErrorKind::Refused,
                           QStringLiteral("发票号%1与其红字发票合计将为负数，红字冲减金额超出原发票%2元。")
                               .arg(original, hemlun::centsText(excess)));
}

Status refuseOverCreditAsStored(QSqlDatabase db, const QString& number) {
    sql::Query q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 总金额 FROM 主信息 WHERE 发票号 = ?"), {number}); !s)
        return s;
    const Result<std::optional<QVariant>> total = sql::firstRow(q, records::onlyValue);
    if (!total)
        return total.status();
    // A missing row or an unreadable total becomes 0 cents before the same check a write runs.
    return refuseOverCredit(db, number, hemlun::readCents(total->value_or(QVariant())).value_or(0));
}

} // namespace redletter
