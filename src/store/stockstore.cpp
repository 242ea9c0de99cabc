/*
 * Keeps the ledger of received invoice rolls in 发票领用存 and works out which sheet to use next. Rolls
 * are read and written through the records::stockRoll() mapping. add() checks the new roll against
 * the others of its 发票代码 and inserts it, all inside one write transaction. usesUnder() lists the
 * invoices stored under a code, with their voided and red-letter marks. nextSheet() first gets
 * each roll with the highest number already used in it, then tries numbers after that in batches
 * through InvoiceStore::takenAmong until it finds a free one. Sheet numbers are stored as text and
 * compared as integers through numberOf.
 */
#include "store/stockstore.h"

#include "store/invoicestatus.h"
#include "store/invoicestore.h"
#include "store/recordfields.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

namespace {

// Built once and shared by rolls() and add(), so every SELECT returns the columns in the order
// readRoll expects.
const QString kColumns = records::stockRoll().list();

StockRoll readRoll(const sql::Query& r) {
    return records::stockRoll().read(r);
}

// The rolls' numbers are checked digits of at most 18, so they compare as integers whatever their
// width.
qint64 numberOf(const QString& text) {
    // Leading zeros make no difference, so "00000123" and "123" are both 123.
    return text.toLongLong();
}

} // namespace

Result<QVector<StockRoll>> StockStore::rolls() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 发票领用存 ORDER BY 领用日期, 发票代码, 起始号码, ID")
                                    .arg(kColumns));
        !s)
        return s;
    return sql::rows(q, readRoll);
}

Result<qint64> StockStore::add(const StockRoll& roll) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    sql::Query q(m_db);
    // The rolls of this code are read inside the write transaction, so the check sees every roll
    // committed before it.
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 发票领用存 WHERE 发票代码 = ? ORDER BY 起始号码").arg(kColumns),
                             {roll.code});
        !s)
        return s;
    const Result<QVector<StockRoll>> same = sql::rows(q, readRoll);
    if (!same)
        return same.status();
    for (const StockRoll& other : *same) {
        // Two closed ranges overlap when each starts no later than the other ends. A new roll
        // 101-200 against a stored 150-300 gives 101<=300 and 150<=200, so it is refused. Against
        // a stored 201-300, the second test is 201<=200, so it passes.
        if (numberOf(roll.first) <= numberOf(other.last) && numberOf(other.first) <= numberOf(roll.last))
            return Status::failure(ErrorKind::Refused,
                                   QStringLiteral("发票代码%1的号码段%2-%3与%4领用的号码段%5-%6重叠")
                                       .arg(roll.code, roll.first, roll.last, other.received.toString(Qt::ISODate),
                                            other.first, other.last));
    }
    sql::Query insert(m_db);
    if (Status s = sql::exec(insert,
                             tables::insertStatement(tables::stockRolls()), records::stockRoll().values(roll));
        !s)
        return s;
    // A roll with the same code and first number would have overlapped and been refused, so the
    // row this finds is the one just inserted.
    const Result<QVariant> key = sql::singleValue(
        m_db, QStringLiteral("SELECT max(ID) FROM 发票领用存 WHERE 发票代码 = ? AND 起始号码 = ?"),
        {roll.code, roll.first});
    if (!key)
        return key.status();
    if (Status s = tx.commit(); !s)
        return s;
    return key->toLongLong();
}

Result<QVector<SheetUse>> StockStore::usesUnder(const QString& code) const {
    records::SelectList columns;
    const records::PlacedValue number = columns.add(QStringLiteral("h.发票号"));
    const records::PlacedValue date = columns.add(QStringLiteral("h.开票日期"));
    // The voided and red-letter marks are SQL expressions from invoicestatus, worked out for each
    // row and read back as booleans.
    const records::PlacedValue voided = columns.add(invoicestatus::voided(QStringLiteral("h.发票号")));
    const records::PlacedValue redLetter = columns.add(invoicestatus::redLetter(QStringLiteral("h.发票号")));
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT ") + columns.text() +
                                 QStringLiteral(" FROM 主信息 h WHERE h.地区代码 = ? ORDER BY h.发票号"),
                             {code});
        !s)
        return s;
    return sql::rows(q, [&](const sql::Query& r) {
        return SheetUse{number.text(r), date.text(r), voided.isTrue(r), redLetter.isTrue(r)};
    });
}

Result<std::optional<NextSheet>> StockStore::nextSheet() const {
    // Each roll with the highest number used on it, compared as text of the roll's width: the
    // invoices' 地区代码 index finds them.
    records::SelectList columns;
    const records::Placed<StockRoll> stored = columns.add(records::stockRoll(), QStringLiteral("r"));
    // The length condition keeps the text comparisons of BETWEEN and max to numbers of the roll's
    // width. Equal-width digit strings sort as their values do.
    const records::PlacedValue highestUsed = columns.add(
        QStringLiteral("(SELECT max(h.发票号) FROM 主信息 h WHERE h.地区代码 = r.发票代码 AND length(h.发票号) = "
                       "length(r.起始号码) AND h.发票号 BETWEEN r.起始号码 AND r.终止号码)"));
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + columns.text() +
                                    QStringLiteral(" FROM 发票领用存 r ORDER BY r.领用日期, r.发票代码, r.起始号码, r.ID"));
        !s)
        return s;
    const Result<QVector<std::pair<StockRoll, QString>>> rolls = sql::rows(q, [&](const sql::Query& r) {
        return std::make_pair(stored.read(r), highestUsed.text(r));
    });
    if (!rolls)
        return rolls.status();
    // The numbers are checked 50 at a time, so a long run of taken numbers costs one lookup per
    // batch rather than one per number.
    constexpr qint64 kLookAhead = 50;
    for (const auto& [roll, highest] : *rolls) {
        const qint64 last = numberOf(roll.last);
        // With no invoice in the roll yet, the search starts at the roll's first number.
        qint64 from = highest.isEmpty() ? numberOf(roll.first) : numberOf(highest) + 1;
        while (from <= last) {
            QStringList candidates;
            for (qint64 n = from; n <= last && n < from + kLookAhead; ++n)
                candidates << QString::number(n).rightJustified(int(roll.first.size()), QLatin1Char('0'));
            const Result<QSet<QString>> taken = InvoiceStore(m_database).takenAmong(candidates);
            if (!taken)
                return taken.status();
            for (const QString& number : candidates) {
                // The count of sheets left includes this one. With a roll ending at 100 and the
                // number 00000042, that is 59.
                if (!taken->contains(number))
                    return std::optional<NextSheet>(NextSheet{roll, number, last - numberOf(number) + 1});
            }
            // Every number in this batch is held, so the search moves on to the next 50 of the
            // same roll before trying a later roll.
            from += kLookAhead;
        }
    }
    return std::optional<NextSheet>();
}

Result<bool> StockStore::anyRoll() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 1 FROM 发票领用存 LIMIT 1")); !s)
        return s;
    return sql::hasRow(q);
}

Result<bool> StockStore::inRoll(const QString& code, const QString& number) const {
    sql::Query q(m_db);
    // Only a number of the same width as the roll's numbers can fall in its range, because the
    // bounds are compared as text.
    if (Status s = sql::exec(q, QStringLiteral("SELECT 1 FROM 发票领用存 WHERE 发票代码 = ? AND length(起始号码) = ? "
                                               "AND 起始号码 <= ? AND 终止号码 >= ? LIMIT 1"),
                             {code.trimmed(), int(number.trimmed().size()), number.trimmed(), number.trimmed()});
        !s)
        return s;
    return sql::hasRow(q);
}
