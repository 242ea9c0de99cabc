/*
 * Keeps invoices across three tables tied by 发票号: the header in 主信息, its cipher row in 密码区 and its
 * goods lines in 开出商品明细. Reads choose one header through invoicerows' tails, and writes that span
 * tables run in one write transaction; a return before commit() leaves it to roll back. The
 * header's row version guards against other workstations: a missed version reports Conflict when
 * the invoice was changed and NotFound when it was deleted, while statementFailure keeps engine
 * refusals out of Conflict. Every line change ends in writeTotals, which rewrites the header's
 * totals from the lines' cents and moves its version on.
 */
#include "store/invoicestore.h"

#include "base/storedreading.h"

#include "base/datetext.h"
#include "store/invoicerows.h"
#include "store/recordfields.h"
#include "store/redletterstore.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

namespace {

// Reads the columns in records::invoiceHeader().list() order, the order headerWhere selects them
// in.
InvoiceHeader headerFrom(const sql::Query& q) {
    return records::invoiceHeader().read(q);
}

InvoiceLine lineFrom(const sql::Query& q) {
    return records::invoiceLine().read(q);
}

// The cipher row of the invoice `number`: the number, then the four lines.
QVariantList cipherRow(const QString& number, const CipherArea& c) {
    return QVariantList{number} + records::cipherArea().values(c);
}

// The row version of 主信息 as a condition: the invoice is still as it was read.
const QString kAtVersion = QStringLiteral(" AND %1=?").arg(tables::kRowVersion);

// A statement the database refused under a rule of its own (a constraint, a trigger), kept apart
// from a row version left behind: that is the one Conflict an update or a delete reports.
Status statementFailure(const Status& s) {
    // The engine's Conflict is reissued with only its message, so removeShown, which retries on
    // Conflict, never takes a constraint or trigger refusal for a version another workstation
    // moved.
    return s.is(ErrorKind::Conflict) ? Status::failure(s.error()) : s;
}

Status numberTaken(const QString& number) {
    return Status::failure(ErrorKind::Conflict, QStringLiteral("发票号“%1”已存在").arg(number));
}

} // namespace

// The tail follows "FROM 主信息 " directly, so it carries its own WHERE, ORDER BY and LIMIT; the
// first row is the header, and the result is nullopt when there is none.
Result<std::optional<InvoiceHeader>> InvoiceStore::headerWhere(const invoicerows::HeaderChoice& which) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT ") + records::invoiceHeader().list() + QStringLiteral(" FROM 主信息 ") + which.tail,
            which.values);
        !s)
        return s;
    return sql::firstRow(q, headerFrom);
}

Result<std::optional<InvoiceHeader>> InvoiceStore::latest() const {
    return headerWhere(invoicerows::latest());
}

Result<std::optional<InvoiceHeader>> InvoiceStore::byNumber(const QString& number) const {
    return headerWhere(invoicerows::numbered(number));
}

Result<std::optional<InvoiceHeader>> InvoiceStore::lastEntered() const {
    return headerWhere(invoicerows::lastEntered());
}

Result<std::optional<InvoiceHeader>> InvoiceStore::previous(qint64 id) const {
    return headerWhere(invoicerows::previous(id));
}

Result<std::optional<InvoiceHeader>> InvoiceStore::next(qint64 id) const {
    return headerWhere(invoicerows::next(id));
}

// With LIMIT 1 the first row settles the answer without counting the table.
Result<bool> InvoiceStore::any() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 1 FROM 主信息 LIMIT 1")); !s)
        return s;
    return sql::hasRow(q);
}

Result<QStringList> InvoiceStore::repeatedNumbers() const {
    // Where the number's unique index stands no number can repeat, and the whole table need not
    // be read (every start asks). When the engine cannot say, the table is read.
    const tables::Table& headers = tables::invoiceHeaders();
    sql::Query unique(m_db);
    // The probe asks about the first index listed for 主信息; a probe that fails, or answers anything
    // but true, falls through to the full grouping below without reporting an error.
    if (sql::exec(unique, dialectOf(m_db).isUniqueIndex(), {headers.name, headers.indexes.first().name})) {
        const Result<QVariant> held = sql::single(unique);
        if (held && held->toBool())
            return QStringList();
    }
    sql::Query q(m_db);
    // NULL numbers are left out; GROUP BY with HAVING count(*) > 1 yields each repeated number
    // once, in text order.
    if (Status s =
            sql::exec(q, QStringLiteral("SELECT 发票号 FROM 主信息 WHERE 发票号 IS NOT NULL GROUP BY 发票号 "
                                        "HAVING count(*) > 1 ORDER BY 发票号"));
        !s)
        return s;
    Result<QVector<QString>> numbers = sql::rows(q, records::onlyText);
    if (!numbers)
        return numbers.status();
    return QStringList(numbers->cbegin(), numbers->cend());
}

Result<bool> InvoiceStore::exists(const QString& number) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 = ? LIMIT 1"), {number});
        !s)
        return s;
    return sql::hasRow(q);
}

Result<QSet<QString>> InvoiceStore::takenAmong(const QStringList& numbers) const {
    // An empty IN () is not valid SQL, so an empty list answers at once.
    if (numbers.isEmpty())
        return QSet<QString>();
    QStringList marks;
    QVariantList values;
    // One placeholder per number, each bound, so no number is pasted into the statement text.
    for (const QString& number : numbers) {
        marks << QStringLiteral("?");
        values << number;
    }
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT 发票号 FROM 主信息 WHERE 发票号 IN (%1)").arg(marks.join(QLatin1Char(','))),
            values);
        !s)
        return s;
    Result<QVector<QString>> taken = sql::rows(q, records::onlyText);
    if (!taken)
        return taken.status();
    // A number stored twice comes back twice and collapses into one entry in the set.
    return QSet<QString>(taken->cbegin(), taken->cend());
}

Result<qint64> InvoiceStore::insert(const InvoiceHeader& header, const CipherArea& cipher) {
    // Only Conflict is looked at again; success and every other failure pass through as they are.
    const Result<qint64> id = insertOnce(header, cipher);
    if (!id.is(ErrorKind::Conflict))
        return id;
    // A unique rule refused the write. Only the number's own makes it a taken number: another (a key
    // handed out again) is a fault of the database, said as the engine said it.
    const Result<bool> taken = exists(header.number);
    // Only when the number is now stored is the refusal a taken number; when it is not, or the
    // check itself fails, the engine's message goes back without the Conflict kind.
    if (taken && *taken)
        return numberTaken(header.number);
    return Status::failure(id.error());
}

Result<qint64> InvoiceStore::insertOnce(const InvoiceHeader& header, const CipherArea& cipher) {
    // The dialect's one-statement insert takes the header's values, then the cipher's, and answers
    // with the new ID; no row back is read as the number being already taken.
    if (const QString atOnce = dialectOf(m_db).insertInvoiceAtOnce(); !atOnce.isEmpty()) {
        sql::Query q(m_db);
        const QVariantList values = records::invoiceHeader().values(header) + records::cipherArea().values(cipher);
        if (Status s = sql::exec(q, atOnce, values); !s)
            return s;
        Result<std::optional<qint64>> id = sql::firstRow(q, records::onlyInteger);
        if (!id)
            return id.status();
        if (!*id)
            return numberTaken(header.number);
        return **id;
    }
    // The check and the write share one write transaction, so two workstations saving the same
    // number at once cannot both store it.
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    // Checked inside the transaction before anything is written, so a taken number leaves no row
    // behind.
    Result<bool> taken = exists(header.number);
    if (!taken)
        return taken.status();
    if (*taken)
        return numberTaken(header.number);
    sql::Query q(m_db);
    static const QString insertHeader = tables::insertStatement(tables::invoiceHeaders());
    // A server lets another workstation's insert run beside this one; the unique index stops the
    // second of two at its write, which insert() tells apart from other unique rules.
    if (Status s = sql::exec(q, insertHeader, records::invoiceHeader().values(header)); !s)
        return s;
    // Read before the next exec on the same query replaces it; the cipher row is keyed by number,
    // not by this ID.
    const qint64 id = q.lastInsertId().toLongLong();
    static const QString insertCipher = tables::insertStatement(tables::cipherAreas());
    if (Status s = sql::exec(q, insertCipher, cipherRow(header.number, cipher)); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return id;
}

Result<int> InvoiceStore::update(const InvoiceHeader& header, const CipherArea& cipher) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    sql::Query q(m_db);
    // The header's values with 发票号 as the key, then the row version last, for the placeholder that
    // kAtVersion appends after the statement's own.
    QVariantList values = records::invoiceHeader().updateValues(header, QStringLiteral("发票号"));
    values << header.rowVersion;
    static const QString updateHeader =
        tables::updateStatement(tables::invoiceHeaders(), QStringLiteral("发票号")) + kAtVersion;
    if (Status s = sql::exec(q, updateHeader, values); !s)
        return statementFailure(s);
    const int matched = q.numRowsAffected();
    // No row matched the number and version. For example, the form read version 4 but the stored
    // row is at 5, which is Conflict; a number no longer stored is NotFound, which this method
    // reports as 0 rows rather than as a failure.
    if (matched == 0) {
        // Nothing rewritten; the transaction rolls back untouched.
        Status missed = missedVersion(header.number);
        if (missed.is(ErrorKind::NotFound))
            return 0;
        return missed;
    }
    static const QString updateCipher =
        tables::updateStatement(tables::cipherAreas(), QStringLiteral("发票号"));
    // The cipher values, then the number for the update's WHERE.
    if (Status s = sql::exec(q, updateCipher, records::cipherArea().values(cipher) << header.number); !s)
        return statementFailure(s);
    if (q.numRowsAffected() == 0) {
        // A header without its cipher row (left by an older, non-transactional save): give it one.
        static const QString insertCipher = tables::insertStatement(tables::cipherAreas());
        if (Status s = sql::exec(q, insertCipher, cipherRow(header.number, cipher)); !s)
            return statementFailure(s);
    }
    if (Status s = tx.commit(); !s)
        return statementFailure(s);
    // The number of headers rewritten; it is above 1 only when the number repeats.
    return matched;
}

// Asked after a versioned write touched no row: whether the number is still stored tells a
// deletion apart from a change.
Status InvoiceStore::missedVersion(const QString& number) const {
    Result<bool> stored = exists(number);
    if (!stored)
        return stored.status();
    if (!*stored)
        return Status::failure(ErrorKind::NotFound, QStringLiteral("该发票已被其他工作站删除"));
    return Status::failure(ErrorKind::Conflict, QStringLiteral("该发票已被其他工作站修改"));
}

Result<QString> InvoiceStore::whyKept(const QString& number) const {
    records::SelectList columns;
    // Both counts come from one SELECT with no FROM, each subquery binding the number once.
    const records::PlacedValue voided = columns.add(QStringLiteral("(SELECT count(*) FROM 作废发票 WHERE 发票号 = ?)"));
    const records::PlacedValue redItself =
        columns.add(QStringLiteral("(SELECT count(*) FROM 红字发票 WHERE 发票号 = ?)"));
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + columns.text(), {number, number}); !s)
        return s;
    const Result<std::optional<std::pair<qint64, qint64>>> marks = sql::firstRow(
        q, [&](const sql::Query& r) { return std::make_pair(voided.integer(r), redItself.integer(r)); });
    if (!marks)
        return marks.status();
    // No row back reads as no marks.
    const std::pair<qint64, qint64> found = marks->value_or(std::make_pair(0, 0));
    // Checked in this order: voided first, then a red-letter invoice itself, then an invoice that
    // red-letter ones were issued against. The first reason found is the one given, and an empty
    // string means the invoice may go.
    if (found.first > 0)
        return QStringLiteral("发票号%1已作废，不能删除。").arg(number);
    if (found.second > 0)
        return QStringLiteral("发票号%1是红字发票，不能删除；开错的红字发票请作废。").arg(number);
    const Result<QStringList> credits = redletter::issuedAgainst(m_db, number);
    if (!credits)
        return credits.status();
    if (!credits->isEmpty())
        return QStringLiteral("发票号%1已开具红字发票%2，不能删除。").arg(number, credits->join(QStringLiteral("、")));
    return QString();
}

Status InvoiceStore::remove(const QString& number, std::optional<qint64> rowVersion) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    // Asked inside the write, against what is committed when the delete starts.
    const Result<QString> kept = whyKept(number);
    if (!kept)
        return kept.status();
    // A reason becomes a Refused status carrying that reason as its message, before anything is
    // deleted.
    if (!kept->isEmpty())
        return Status::failure(ErrorKind::Refused, *kept);
    // Deletes by 发票号, so every header stored under a repeated number goes together.
    sql::Query q(m_db);
    // The header first: when it is no longer at the version asked for, nothing else goes.
    if (Status s = sql::exec(
            q, QStringLiteral("DELETE FROM 主信息 WHERE 发票号 = ?") + (rowVersion ? kAtVersion : QString()),
            rowVersion ? QVariantList{number, *rowVersion} : QVariantList{number});
        !s)
        return statementFailure(s);
    // Only a versioned delete checks the count; without a version, a header already gone is not
    // reported, and the number's cipher row and lines are still deleted.
    if (rowVersion && q.numRowsAffected() == 0)
        return missedVersion(number);
    // The cipher row and the lines go after the header in the same transaction, so a failure here
    // keeps the header too.
    for (const QString& table : {QStringLiteral("密码区"), QStringLiteral("开出商品明细")}) {
        if (Status s = sql::exec(
                q, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 发票号 = ?"), {number});
            !s)
            return statementFailure(s);
    }
    return statementFailure(tx.commit());
}

Status InvoiceStore::removeShown(const QString& number, qint64 rowVersion,
                                 const std::function<bool(const QString& why)>& agreeAgain) {
    for (;;) {
        // Each round passes the version last seen; the first round uses the one the screen showed.
        const Status removed = remove(number, rowVersion);
        // Only Conflict, a version another workstation moved, asks again; success, NotFound,
        // Refused and every other failure end the loop.
        if (!removed.is(ErrorKind::Conflict))
            return removed;
        // Asked against the invoice as it is now: a change made while the question is open asks
        // once more.
        Result<std::optional<InvoiceHeader>> now = byNumber(number);
        if (!now)
            return now.status();
        // With the header gone, the next remove() finds no row at the old version, and
        // missedVersion reports NotFound.
        if (!*now)
            continue; // gone meanwhile: the next round says so
        // agreeAgain receives the Conflict message; declining ends the loop with Refused and an
        // empty message.
        if (!agreeAgain(removed.error()))
            return Status::failure(ErrorKind::Refused, QString());
        // Agreeing retries at the version just read: shown at 4 and stored now at 5, the next
        // round deletes at 5 unless the version moved again.
        rowVersion = (*now)->rowVersion;
    }
}

Result<std::optional<CipherArea>> InvoiceStore::cipher(const QString& number) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT ") + records::cipherArea().list() +
                                 QStringLiteral(" FROM 密码区 WHERE 发票号 = ? LIMIT 1"),
                             {number});
        !s)
        return s;
    // The number's first cipher row; nullopt when it has none.
    return sql::firstRow(q, [](const sql::Query& r) { return records::cipherArea().read(r); });
}

Result<QVector<InvoiceLine>> InvoiceStore::lines(const QString& number) const {
    sql::Query q(m_db);
    // Forward-only, since the rows are read once in order; ORDER BY ID keeps the order of entry.
    q.setForwardOnly(true);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT ") + records::invoiceLine().list() +
                                 QStringLiteral(" FROM 开出商品明细 WHERE 发票号 = ? ORDER BY ID"),
                             {number});
        !s)
        return s;
    return sql::rows(q, lineFrom);
}

Result<LineSums> InvoiceStore::lineSums(const QString& number) const {
    // amountInCents turns each line's 金额 and 税额 into whole cents; a line where either comes out
    // NULL is counted as unreadable, and sum() leaves it out.
    const QString net = amountInCents(QStringLiteral("金额")), tax = amountInCents(QStringLiteral("税额"));
    records::SelectList columns;
    const records::PlacedValue count = columns.add(QStringLiteral("count(*)"));
    const records::PlacedValue netSum = columns.add(QStringLiteral("sum(%1)").arg(net));
    const records::PlacedValue taxSum = columns.add(QStringLiteral("sum(%1)").arg(tax));
    const records::PlacedValue unreadable =
        columns.add(QStringLiteral("sum(CASE WHEN %1 IS NULL OR %2 IS NULL THEN 1 ELSE 0 END)").arg(net, tax));
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT ") + columns.text() +
                                 QStringLiteral(" FROM 开出商品明细 WHERE 发票号 = ?"),
                             {number});
        !s)
        return s;
    Result<std::optional<LineSums>> row = sql::firstRow(q, [&](const sql::Query& r) {
        LineSums sums;
        // An aggregate without GROUP BY still gives a row over no lines; a count of 0 marks an
        // invoice without lines.
        sums.any = count.integer(r) > 0;
        sums.netCents = netSum.integer(r);
        sums.taxCents = taxSum.integer(r);
        sums.unreadable = unreadable.integer(r);
        return sums;
    });
    if (!row)
        return row.status();
    return row->value_or(LineSums());
}

namespace {

// Why the totals of the invoice `number` cannot be its lines' sums: a line's amount no number can
// read, or a total the capitals cannot say.
Status totalsRefused(const QString& number, const LineSums& sums) {
    // Unreadable lines are reported before the capitals check, since the sums leave their amounts
    // out.
    if (sums.unreadable > 0)
        return Status::failure(ErrorKind::Refused,
                               QStringLiteral("发票“%1”有%2行商品明细的金额或税额不是数字，合计未更新。")
                                   .arg(number)
                                   .arg(sums.unreadable));
    if (!hemlun::capitalsCanSay(sums.totalCents()))
        return Status::failure(ErrorKind::Refused, hemlun::tooLargeForCapitals(number));
    return Status::success();
}

Status invoiceMissing(const QString& number) {
    return Status::failure(QStringLiteral("未找到发票号为“%1”的发票，合计未更新。").arg(number));
}

} // namespace

Status InvoiceStore::writeTotals(const QString& number) {
    Result<LineSums> sums = lineSums(number);
    if (!sums)
        return sums.status();
    // The totals are the sums of the lines' cents, 价税合计 their sum, as the invoice prints them.
    if (Status refused = totalsRefused(number, *sums); !refused)
        return refused;
    // The new total goes to redletter::refuseOverCredit before anything is written.
    if (Status refused = redletter::refuseOverCredit(m_db, number, sums->totalCents()); !refused)
        return refused;
    sql::Query q(m_db);
    // For example, lines of 12.34 + 1.60 and 5.00 + 0.65 give net 1734 cents, tax 225 and total
    // 1959, each written through hemlun::centsText. The row version moves on by one, so a
    // workstation still holding the old one gets Conflict at its next save. A repeated number
    // rewrites every header that carries it.
    if (Status s = sql::exec(
            q,
            QStringLiteral("UPDATE 主信息 SET 不含税总额=?,总税额=?,总金额=?,%1=%1+1 WHERE 发票号=?")
                .arg(tables::kRowVersion),
            {hemlun::centsText(sums->netCents), hemlun::centsText(sums->taxCents),
             hemlun::centsText(sums->totalCents()), number});
        !s)
        return s;
    // Lines whose invoice is not there would leave every header's totals as they were, unnoticed.
    if (q.numRowsAffected() == 0)
        return invoiceMissing(number);
    return Status::success();
}

Status InvoiceStore::holdAtVersion(const QString& number, std::optional<qint64> rowVersion) {
    // Without a version, nothing is locked or compared and the change goes ahead.
    if (!rowVersion)
        return Status::success();
    // The header row stays held until the commit: a line change of another workstation waits here
    // and then finds the version moved on.
    sql::Query q(m_db);
    if (Status s = sql::exec(q,
                             QStringLiteral("SELECT %1 FROM 主信息 WHERE 发票号 = ?%2")
                                 .arg(tables::kRowVersion, dialectOf(m_db).forUpdate()),
                             {number});
        !s)
        return s;
    Result<std::optional<QVariant>> now = sql::firstRow(q, records::onlyValue);
    if (!now)
        return now.status();
    if (!*now)
        return Status::failure(ErrorKind::NotFound, QStringLiteral("该发票已被其他工作站删除"));
    // For example, a header read at version 6 and stored now at 7 gives Conflict, and the caller
    // returns before touching a line.
    if ((*now)->toLongLong() != *rowVersion)
        return Status::failure(ErrorKind::Conflict, QStringLiteral("该发票已被其他工作站修改"));
    return Status::success();
}

Result<std::optional<InvoiceRows>> InvoiceStore::rows(const QString& number) const {
    // Three reads rather than one statement: the header comes first, and nullopt stops the method
    // before the others; a missing cipher row reads as an empty CipherArea.
    Result<std::optional<InvoiceHeader>> header = byNumber(number);
    if (!header)
        return header.status();
    if (!*header)
        return std::optional<InvoiceRows>();
    Result<std::optional<CipherArea>> cipherRow = cipher(number);
    if (!cipherRow)
        return cipherRow.status();
    Result<QVector<InvoiceLine>> lineRows = lines(number);
    if (!lineRows)
        return lineRows.status();
    return std::optional<InvoiceRows>(InvoiceRows{**header, cipherRow->value_or(CipherArea{}), *lineRows});
}

namespace {

// Inserts `line` under its own key.
Status insertLineWithKey(QSqlDatabase db, const InvoiceLine& line) {
    sql::Query q(db);
    // The true variants include the ID column, so the line comes back under the key it had.
    static const QString insertLine = tables::insertStatement(tables::invoiceLines(), true);
    return sql::exec(q, insertLine, records::invoiceLine().values(line, true));
}

} // namespace

Status InvoiceStore::restore(const InvoiceRows& rows) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    const InvoiceHeader& h = rows.header;
    // A number stored again in the meantime refuses the restore before anything is written.
    Result<bool> taken = exists(h.number);
    if (!taken)
        return taken.status();
    if (*taken)
        return numberTaken(h.number);
    // Under its old key and past its old row version, so a workstation that showed the invoice
    // before the deletion sees it changed.
    InvoiceHeader back = h;
    // For example, an invoice deleted at version 3 returns at 4, and a save still holding 3 meets
    // Conflict.
    back.rowVersion = h.rowVersion + 1;
    sql::Query q(m_db);
    static const QString insertHeader = tables::insertStatement(tables::invoiceHeaders(), true);
    if (Status s = sql::exec(q, insertHeader, records::invoiceHeader().values(back, true)); !s)
        return statementFailure(s);
    static const QString insertCipher = tables::insertStatement(tables::cipherAreas());
    if (Status s = sql::exec(q, insertCipher, cipherRow(h.number, rows.cipher)); !s)
        return statementFailure(s);
    // Each line keeps its old ID, so its place in the order of entry is kept.
    for (const InvoiceLine& line : rows.lines) {
        if (Status s = insertLineWithKey(m_db, line); !s)
            return statementFailure(s);
    }
    return statementFailure(tx.commit());
}

Status InvoiceStore::restoreLine(const InvoiceLine& line) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    // The line goes back only under an invoice that is still stored; writeTotals then folds it
    // into the totals in the same transaction.
    Result<bool> invoice = exists(line.invoiceNumber);
    if (!invoice)
        return invoice.status();
    if (!*invoice)
        return Status::failure(ErrorKind::NotFound, QStringLiteral("该发票已被其他工作站删除"));
    if (Status s = insertLineWithKey(m_db, line); !s)
        return statementFailure(s);
    if (Status s = writeTotals(line.invoiceNumber); !s)
        return statementFailure(s);
    return statementFailure(tx.commit());
}

Result<qint64> InvoiceStore::addLine(const InvoiceLine& line) {
    if (const QString atOnce = dialectOf(m_db).addLineAtOnce(); !atOnce.isEmpty()) {
        // The server's one-call write knows nothing of red-letter invoices: a line of an invoice
        // that has them, or is one, is written here, where its total is held to its original's.
        Result<bool> credited = inCreditGroup(line.invoiceNumber);
        if (!credited)
            return credited.status();
        if (!*credited)
            return addLineAtOnce(atOnce, line);
    }
    // Opened without Mode::Write. The insert and the totals commit together, so a refusal from
    // writeTotals, such as an unreadable amount, leaves the line unwritten.
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    sql::Query q(m_db);
    static const QString insertLine = tables::insertStatement(tables::invoiceLines());
    if (Status s = sql::exec(q, insertLine, records::invoiceLine().values(line)); !s)
        return s;
    const qint64 id = q.lastInsertId().toLongLong();
    if (Status s = writeTotals(line.invoiceNumber); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return id;
}

Result<bool> InvoiceStore::inCreditGroup(const QString& number) const {
    sql::Query q(m_db);
    // Counts the links where the invoice is either the red-letter one or the original it corrects;
    // either puts it in the group.
    if (Status s = sql::exec(q, QStringLiteral("SELECT count(*) FROM 红字发票 WHERE 发票号 = ? OR 原发票号 = ?"),
                             {number, number});
        !s)
        return s;
    const Result<std::optional<qint64>> count = sql::firstRow(q, records::onlyInteger);
    if (!count)
        return count.status();
    return count->value_or(0) > 0;
}

namespace {

// The row of the server's one-statement line write, read by the names its function gives them.
struct AddedLineColumns {
    records::SelectList list;
    records::PlacedValue id = list.add(QStringLiteral("line_id"));
    records::PlacedValue invoiceFound = list.add(QStringLiteral("invoice_found"));
    records::PlacedValue unreadable = list.add(QStringLiteral("unreadable"));
    records::PlacedValue netCents = list.add(QStringLiteral("net_cents"));
    records::PlacedValue taxCents = list.add(QStringLiteral("tax_cents"));
};

} // namespace

Result<qint64> InvoiceStore::addLineAtOnce(const QString& source, const InvoiceLine& line) {
    const AddedLineColumns& columns = records::layout<AddedLineColumns>();
    sql::Query q(m_db);
    // The source is the dialect's function call; it takes the line's values and then
    // hemlun::kCapitalsLimitCents, bound after them.
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + columns.list.text() + QStringLiteral(" FROM ") + source,
                             records::invoiceLine().values(line) << hemlun::kCapitalsLimitCents);
        !s)
        return s;
    struct Added {
        QVariant id;
        bool invoiceFound = false;
        LineSums sums;
    };
    Result<std::optional<Added>> row = sql::firstRow(q, [&columns](const sql::Query& r) {
        Added a{columns.id.value(r), columns.invoiceFound.integer(r) != 0, {}};
        // any is set outright; only unreadable and the cents come from the row, for totalsRefused.
        a.sums.any = true;
        a.sums.unreadable = columns.unreadable.integer(r);
        a.sums.netCents = columns.netCents.integer(r);
        a.sums.taxCents = columns.taxCents.integer(r);
        return a;
    });
    if (!row)
        return row.status();
    // No row, or invoice_found of 0, means no invoice carries the line's number.
    if (!*row || !(*row)->invoiceFound)
        return invoiceMissing(line.invoiceNumber);
    // The returned sums pass through the same check that writeTotals applies, so both write paths
    // refuse alike.
    if (Status refused = totalsRefused(line.invoiceNumber, (*row)->sums); !refused)
        return refused;
    return (*row)->id.toLongLong();
}

Status InvoiceStore::updateLine(const InvoiceLine& line, const QString& invoiceNumber,
                                std::optional<qint64> rowVersion) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    // Locks the header at the caller's version first, so a concurrent line change waits here and
    // then meets Conflict.
    if (Status s = holdAtVersion(invoiceNumber, rowVersion); !s)
        return s;
    // A line stays with its invoice: its 发票号 is not rewritten.
    const QStringList kept{QStringLiteral("发票号")};
    // The same kept list goes to the statement and to the values, so the placeholders line up.
    static const QString updateLine =
        tables::updateStatement(tables::invoiceLines(), QStringLiteral("ID"), kept);
    sql::Query q(m_db);
    if (Status s = sql::exec(q, updateLine, records::invoiceLine().updateValues(line, QStringLiteral("ID"), kept));
        !s)
        return statementFailure(s);
    // With no line at this ID, nothing is saved and the totals are not rewritten.
    if (q.numRowsAffected() == 0)
        return Status::failure(QStringLiteral("商品明细[%1]不存在，未保存任何修改。").arg(line.id));
    // The totals are rewritten for invoiceNumber as passed, since the line's 发票号 stays as stored.
    if (Status s = writeTotals(invoiceNumber); !s)
        return statementFailure(s);
    return statementFailure(tx.commit());
}

Status InvoiceStore::deleteLine(qint64 lineId, const QString& invoiceNumber,
                                std::optional<qint64> rowVersion) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    if (Status s = holdAtVersion(invoiceNumber, rowVersion); !s)
        return s;
    sql::Query q(m_db);
    // The deleted count is not checked: a line already gone deletes nothing, and the totals are
    // rewritten all the same.
    if (Status s = sql::exec(q, QStringLiteral("DELETE FROM 开出商品明细 WHERE ID=?"), {lineId}); !s)
        return statementFailure(s);
    if (Status s = writeTotals(invoiceNumber); !s)
        return statementFailure(s);
    return statementFailure(tx.commit());
}
