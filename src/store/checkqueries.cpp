/*
 * Builds the checks of the invoice data and the repairs that act on what the checks find. Each
 * check is a SQL statement assembled from a column layout, a records::SelectList whose
 * PlacedValues read the same columns back from each result row, so a statement and its reader
 * cannot drift apart. Each of the three repairs opens a transaction and finds its rows anew inside
 * it. It then writes or deletes them, hands the caller's beforeCommit hook exactly what changed
 * and commits only if that hook succeeds. readStatements returns the statements the checks run,
 * built by the same functions.
 */
#include "store/checkqueries.h"

#include "base/storedreading.h"
#include "store/invoicestatus.h"
#include "store/logrules.h"
#include "store/logstore.h"
#include "store/tables.h"

#include "store/recordfields.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

namespace {

// An invoice whose totals are not its lines' sums, as the totals statement lists it.
struct TotalsColumns {
    // Members are initialised in declaration order, so the order of the members below is the
    // column order of the statement.
    records::SelectList list;
    records::PlacedValue id = list.add(QStringLiteral("ID"));
    records::PlacedValue number = list.add(QStringLiteral("发票号"));
    std::array<records::PlacedValue, 3> stored = placed({"不含税总额", "总税额", "总金额"});
    // hn, ht and hg are the stored totals in cents, as totalsStatement's inner select names them.
    // They are NULL when a total reads as no amount.
    std::array<records::PlacedValue, 3> storedCents = placed({"hn", "ht", "hg"});
    // Line sums in cents. The expected gross is their sum, net plus tax, and not any stored line
    // gross.
    std::array<records::PlacedValue, 3> lineCents = placed({"ln", "lt", "ln + lt"});
    // Counts the 主信息 rows that share the outer row c's number. A count above one means the summed
    // lines may belong to another invoice too.
    records::PlacedValue numberRepeats =
        list.add(QStringLiteral("(SELECT count(*) FROM 主信息 r WHERE r.发票号 = c.发票号) > 1"));

    TotalsMismatch read(const sql::Query& r) const {
        TotalsMismatch m;
        m.id = id.integer(r);
        m.number = number.text(r);
        for (int i = 0; i < 3; ++i) {
            m.stored[i] = stored[i].text(r);
            // A stored total that reads as no amount is left unset, so a NULL is never read as a
            // number.
            if (!storedCents[i].isNull(r))
                m.storedCents[i] = storedCents[i].integer(r);
            m.lineCents[i] = lineCents[i].integer(r);
        }
        m.numberRepeats = numberRepeats.isTrue(r);
        return m;
    }

private:
    // Adds the three columns in the order given, so index i means the same in stored, storedCents
    // and lineCents: 0 is net, 1 is tax, 2 is gross.
    std::array<records::PlacedValue, 3> placed(std::array<const char*, 3> columns) {
        return {list.add(QString::fromUtf8(columns[0])), list.add(QString::fromUtf8(columns[1])),
                list.add(QString::fromUtf8(columns[2]))};
    }
};

// A red-letter link with both its invoices.
struct RedLetterColumns {
    records::SelectList list;
    records::PlacedValue number = list.add(QStringLiteral("r.发票号"));
    records::PlacedValue original = list.add(QStringLiteral("r.原发票号"));
    // The LEFT JOINs keep a link whose invoice is gone. h or o is then NULL, and these flags give
    // 0.
    records::PlacedValue redThere = list.add(QStringLiteral("CASE WHEN h.发票号 IS NULL THEN 0 ELSE 1 END"));
    records::PlacedValue originalThere = list.add(QStringLiteral("CASE WHEN o.发票号 IS NULL THEN 0 ELSE 1 END"));
    records::PlacedValue redTotal = list.add(QStringLiteral("h.总金额"));
    records::PlacedValue originalTotal = list.add(QStringLiteral("o.总金额"));
    // Voided is judged on the red-letter invoice's own number, by the condition invoicestatus
    // builds.
    records::PlacedValue voided =
        list.add(QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(invoicestatus::voided(QStringLiteral("r.发票号"))));

    RedLetterRow read(const sql::Query& r) const {
        return {number.text(r),      original.text(r),      redThere.integer(r) != 0, originalThere.integer(r) != 0,
                voided.integer(r) != 0, redTotal.value(r), originalTotal.value(r)};
    }
};

// Links of the same original invoice come together, in the order their rows were added.
QString redLettersStatement() {
    return QStringLiteral("SELECT ") + records::layout<RedLetterColumns>().list.text() +
           QStringLiteral(" FROM 红字发票 r LEFT JOIN 主信息 h ON h.发票号 = r.发票号 "
                          "LEFT JOIN 主信息 o ON o.发票号 = r.原发票号 ORDER BY r.原发票号, r.ID");
}

// Sums each number's line amounts in cents and keeps the invoices whose stored totals differ. For
// example, lines with net 100.00 and 50.00 and tax 13.00 and 6.50 give ln 15000 and lt 1950. A
// stored gross of 169.00 (hg 16900) is not 16950, so that invoice is listed. An invoice with any
// line whose net or tax reads as no amount is left out (bad > 0). So is an invoice with no lines
// at all, as the inner join finds none for it. IS DISTINCT FROM still lists a stored total that
// reads as NULL.
QString totalsStatement() {
    const QString net = amountInCents(QStringLiteral("金额")), tax = amountInCents(QStringLiteral("税额"));
    return QStringLiteral("SELECT ") + records::layout<TotalsColumns>().list.text() +
           QStringLiteral(" FROM (SELECT h.ID, h.发票号, h.不含税总额, h.总税额, h.总金额, ") +
           amountInCents(QStringLiteral("h.不含税总额")) + QStringLiteral(" AS hn, ") +
           amountInCents(QStringLiteral("h.总税额")) + QStringLiteral(" AS ht, ") +
           amountInCents(QStringLiteral("h.总金额")) +
           QStringLiteral(
               " AS hg, s.ln, s.lt FROM 主信息 h JOIN (SELECT 发票号, sum(%1) AS ln, sum(%2) AS lt, "
               "sum(CASE WHEN %1 IS NULL OR %2 IS NULL THEN 1 ELSE 0 END) AS bad "
               "FROM 开出商品明细 GROUP BY 发票号) s ON s.发票号 = h.发票号 WHERE s.bad = 0) c "
               "WHERE hn IS DISTINCT FROM ln OR ht IS DISTINCT FROM lt OR hg IS DISTINCT FROM ln + lt "
               "ORDER BY 发票号, ID")
               .arg(net, tax);
}

// A stored value of an invoice or a line, as every part of the statements that list them gives it:
// the invoice's number, the line's key (0 for the invoice itself), the column's name and the value.
struct ValueColumns {
    records::SelectList list;
    records::PlacedValue number, line, column, value;

    // The initialisers follow declaration order: number, line key, column name, value.
    ValueColumns(const QString& lineKey, const QString& columnName, const QString& stored)
        : number(list.add(QStringLiteral("发票号"))), line(list.add(lineKey)), column(list.add(columnName)),
          value(list.add(stored)) {}
    // The part of a union that lists the values of `stored` in `table` where `condition` holds.
    static QString part(const QString& lineKey, const QString& stored, const QString& table,
                        const QString& condition) {
        // The column's name goes in as a quoted literal, so each row says which column it came
        // from. Every part of a union has this same four-column shape.
        return QStringLiteral("SELECT ") +
               ValueColumns(lineKey, QStringLiteral("'%1'").arg(stored), stored).list.text() +
               QStringLiteral(" FROM %1 WHERE %2").arg(table, condition);
    }
    // Rows of every part are read through valueColumns(), whose expressions differ from the parts'
    // own. Only the order of the four columns is shared.
    StoredValue read(const sql::Query& r) const {
        StoredValue v;
        v.number = number.text(r);
        v.lineId = line.integer(r);
        v.column = column.text(r);
        v.value = value.value(r);
        return v;
    }
};

// Money columns whose value reads as no number, invoices first.
QString unreadableAmountsStatement() {
    QStringList parts;
    // The literal 0 as the line key marks an invoice's own totals. Line parts give each line's ID
    // instead.
    for (const char* column : {"不含税总额", "总税额", "总金额"})
        parts << ValueColumns::part(QStringLiteral("0"), QString::fromUtf8(column), QStringLiteral("主信息"),
                                    amountInCents(QString::fromUtf8(column)) + QStringLiteral(" IS NULL"));
    for (const char* column : {"金额", "税额", "含税总额"})
        parts << ValueColumns::part(QStringLiteral("ID"), QString::fromUtf8(column),
                                    QStringLiteral("开出商品明细"),
                                    amountInCents(QString::fromUtf8(column)) + QStringLiteral(" IS NULL"));
    // UNION ALL keeps every row. ORDER BY goes by position: number, then line key, then column
    // name.
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3");
}

// A millionth of a cent leaves room for a double's last bits (0.1 + 0.2); a real part of a cent
// (1.005) is far above it.
QString partCentStatement() {
    QStringList parts;
    for (const char* column : {"金额", "税额"})
        parts << ValueColumns::part(
            QStringLiteral("ID"), QString::fromUtf8(column), QStringLiteral("开出商品明细"),
            QStringLiteral("%2 IS NOT NULL AND abs(%1 * 100 - round(%1 * 100)) > 0.000001")
                .arg(QString::fromUtf8(column), amountInCents(QString::fromUtf8(column))));
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3");
}

// A rate stored as the number its reading gives is tidy; any other value, text or Null, is not.
struct RateColumns {
    records::SelectList list;
    records::PlacedValue number = list.add(QStringLiteral("发票号"));
    records::PlacedValue stored = list.add(QStringLiteral("税率"));
    // The rate as the program reads it, as text. It is NULL when 税率 reads as no rate.
    records::PlacedValue read = list.add(rateOf(QStringLiteral("税率")));

    StoredValue value(const sql::Query& r) const {
        StoredValue v;
        v.number = number.text(r);
        v.column = QStringLiteral("税率");
        v.value = stored.value(r);
        v.read = read.text(r);
        return v;
    }
};

QString ratesStatement() {
    const QString rate = rateOf(QStringLiteral("税率"));
    // Grouping by number and stored rate lists each untidy rate once per invoice, however many
    // lines carry it.
    return QStringLiteral("SELECT ") + records::layout<RateColumns>().list.text() +
           QStringLiteral(
               " FROM 开出商品明细 WHERE %1 IS NULL OR 税率 <> CAST(%1 AS double precision) GROUP BY "
               "发票号, 税率 ORDER BY 1, 2")
               .arg(rate);
}

// One line's amounts in cents and its rate reading, listed when they fall outside the tolerances
// below.
struct ToleranceColumns {
    records::SelectList list;
    records::PlacedValue number = list.add(QStringLiteral("发票号"));
    records::PlacedValue line = list.add(QStringLiteral("ID"));
    records::PlacedValue net = list.add(amountInCents(QStringLiteral("金额")));
    records::PlacedValue tax = list.add(amountInCents(QStringLiteral("税额")));
    records::PlacedValue total = list.add(amountInCents(QStringLiteral("含税总额")));
    records::PlacedValue rate = list.add(rateOf(QStringLiteral("税率")));

    LineAmounts read(const sql::Query& r) const {
        return LineAmounts{number.text(r), line.integer(r),  net.integer(r),
                           tax.integer(r), total.integer(r), rate.text(r)};
    }
};

QString tolerancesStatement() {
    const QString net = amountInCents(QStringLiteral("金额")), tax = amountInCents(QStringLiteral("税额")),
                  total = amountInCents(QStringLiteral("含税总额")), rate = rateOf(QStringLiteral("税率"));
    return QStringLiteral("SELECT ") + records::layout<ToleranceColumns>().list.text() +
           QStringLiteral(" FROM 开出商品明细 WHERE %4 IS NOT NULL AND "
                          "(abs(%2 - %1 * CAST(%4 AS double precision)) > 6.000001 OR abs(%3 - %1 - %2) > 1) "
                          "ORDER BY 发票号, ID")
               .arg(net, tax, total, rate);
}

// Shared runner for the statements whose rows become StoredValues. `read` turns each row into one
// value.
template <typename Read>
Result<QVector<StoredValue>> storedValues(QSqlDatabase db, const QString& statement, Read read) {
    sql::Query q(db);
    if (Status s = sql::exec(q, statement); !s)
        return s;
    return sql::rows(q, read);
}

// Used only to read rows. The statements' parts pass their own expressions in this same order.
const ValueColumns& valueColumns() {
    // Every union of values lists them in this layout.
    static const ValueColumns columns{QStringLiteral("ID"), QStringLiteral("col"), QStringLiteral("v")};
    return columns;
}

// An invoice number and how many rows carry it, as the statements that count them list them.
struct CountColumns {
    records::SelectList list;
    records::PlacedValue number, count;

    CountColumns(const QString& numberColumn, const QString& counted)
        : number(list.add(numberColumn)), count(list.add(counted)) {}
    QString select() const { return QStringLiteral("SELECT ") + list.text(); }
    NumberCount read(const sql::Query& r) const { return NumberCount{number.text(r), count.integer(r)}; }
};

// Reads the rows of both the orphan counts and the number counts, which all list the number and
// then the count.
const CountColumns& countColumns() {
    // Every count of numbers lists them in this layout.
    static const CountColumns columns{QStringLiteral("发票号"), QStringLiteral("count(*)")};
    return columns;
}

// Counted per invoice number first, so that each number is looked up once, however many lines.
QString orphanCountStatement(const QString& table) {
    // Example: three lines numbered X with no invoice of that number give one row, X with 3.
    return CountColumns(QStringLiteral("g.发票号"), QStringLiteral("g.n")).select() +
           QStringLiteral(" FROM (SELECT 发票号, count(*) AS n FROM %1 GROUP BY 发票号) g "
                          "WHERE NOT EXISTS (SELECT 1 FROM 主信息 h WHERE h.发票号 = g.发票号) "
                          "ORDER BY g.发票号")
               .arg(table);
}

struct PartyColumns {
    records::SelectList list;
    records::PlacedValue number = list.add(QStringLiteral("发票号"));
    records::PlacedValue buyerId = list.add(QStringLiteral("购货ID"));
    records::PlacedValue sellerId = list.add(QStringLiteral("销货ID"));
    records::PlacedValue buyerMissing = list.add(QStringLiteral("b"));
    records::PlacedValue sellerMissing = list.add(QStringLiteral("s"));

    PartyReference read(const sql::Query& r) const {
        return PartyReference{number.text(r), buyerId.text(r), sellerId.text(r), buyerMissing.isTrue(r),
                              sellerMissing.isTrue(r)};
    }
};

// A key is compared as text with the party's ID, as the main window finds the party: "07" names none.
QString missingPartiesStatement() {
    // A NULL key counts as missing. The flags b and s are computed in a derived table so the outer
    // WHERE can use them by name.
    return QStringLiteral("SELECT ") + records::layout<PartyColumns>().list.text() +
           QStringLiteral(" FROM (SELECT ID, 发票号, 购货ID, 销货ID, "
                          "购货ID IS NULL OR 购货ID NOT IN (SELECT CAST(ID AS TEXT) FROM 购货单位) AS b, "
                          "销货ID IS NULL OR 销货ID NOT IN (SELECT CAST(ID AS TEXT) FROM 销货单位) AS s FROM "
                          "主信息) AS k "
                          "WHERE b OR s ORDER BY 发票号, ID");
}

// Has no read method: datesToRead reads its two fields directly.
struct DateColumns {
    records::SelectList list;
    records::PlacedValue number = list.add(QStringLiteral("发票号"));
    records::PlacedValue date = list.add(QStringLiteral("开票日期"));
};

// A real day written yyyy-MM-dd the program's rules read too, so only the others need reading.
// The year 0000 is no year to the program.
QString datesStatement(const SqlDialect& dialect) {
    // NULL dates are listed here, while normaliseDates leaves them out.
    return QStringLiteral("SELECT ") + records::layout<DateColumns>().list.text() +
           QStringLiteral(" FROM 主信息 WHERE 开票日期 IS NULL OR NOT ") +
           dialect.isRealIsoDate(QStringLiteral("开票日期")) + QStringLiteral(" ORDER BY 发票号, ID");
}

QString repeatedStatement() {
    // NULL numbers are left out here, as untidyNumbersStatement counts them.
    return countColumns().select() + QStringLiteral(" FROM 主信息 WHERE 发票号 IS NOT NULL GROUP BY 发票号 "
                                                    "HAVING count(*) > 1 ORDER BY 发票号");
}

// Numbers kept as NULL or as something no operator could type back: a letter, a blank, an invisible
// or full-width character, too many digits.
QString untidyNumbersStatement(const SqlDialect& dialect) {
    // GROUP BY gathers every NULL number into one row, whose count is how many invoices have no
    // number.
    return countColumns().select() + QStringLiteral(" FROM 主信息 WHERE 发票号 IS NULL OR NOT ") +
           dialect.isInvoiceNumber(QStringLiteral("发票号")) +
           QStringLiteral(" GROUP BY 发票号 ORDER BY 发票号");
}

// %1 is the alias or table name the outer row goes by, so the lookup compares with that row's
// number.
const QString kNoInvoice = QStringLiteral("NOT EXISTS (SELECT 1 FROM 主信息 h WHERE h.发票号 = %1.发票号)");

Result<QVector<NumberCount>> numberCounts(QSqlDatabase db, const QString& statement) {
    sql::Query q(db);
    if (Status s = sql::exec(q, statement); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return countColumns().read(r); });
}

} // namespace

// Each statement comes from the same function its check method runs, so this list is exactly what
// the checks execute. The dialect shapes only the date and invoice-number tests.
QStringList CheckQueries::readStatements(const SqlDialect& dialect) {
    return {totalsStatement(),
            orphanCountStatement(QStringLiteral("开出商品明细")),
            orphanCountStatement(QStringLiteral("密码区")),
            orphanCountStatement(QStringLiteral("作废发票")),
            redLettersStatement(),
            missingPartiesStatement(),
            datesStatement(dialect),
            repeatedStatement(),
            untidyNumbersStatement(dialect),
            unreadableAmountsStatement(),
            partCentStatement(),
            ratesStatement(),
            tolerancesStatement()};
}

// Also run by recomputeTotals inside its transaction, so the repair acts on what is found at that
// moment.
Result<QVector<TotalsMismatch>> CheckQueries::totalsMismatches() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, totalsStatement()); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::layout<TotalsColumns>().read(r); });
}

Result<QVector<StoredValue>> CheckQueries::unreadableAmounts() const {
    return storedValues(m_db, unreadableAmountsStatement(),
                        [](const sql::Query& r) { return valueColumns().read(r); });
}

Result<QVector<StoredValue>> CheckQueries::partCentAmounts() const {
    return storedValues(m_db, partCentStatement(),
                        [](const sql::Query& r) { return valueColumns().read(r); });
}

Result<QVector<StoredValue>> CheckQueries::untidyRates() const {
    return storedValues(m_db, ratesStatement(),
                        [](const sql::Query& r) { return records::layout<RateColumns>().value(r); });
}

Result<QVector<LineAmounts>> CheckQueries::lineTolerances() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, tolerancesStatement()); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::layout<ToleranceColumns>().read(r); });
}

// The three orphan counts differ only in the table counted.
Result<QVector<NumberCount>> CheckQueries::orphanLines() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("开出商品明细")));
}

Result<QVector<NumberCount>> CheckQueries::orphanCipherRows() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("密码区")));
}

Result<QVector<NumberCount>> CheckQueries::orphanVoidMarks() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("作废发票")));
}

Result<QVector<RedLetterRow>> CheckQueries::redLetters() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, redLettersStatement()); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::layout<RedLetterColumns>().read(r); });
}

Result<QVector<PartyReference>> CheckQueries::missingParties() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, missingPartiesStatement()); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::layout<PartyColumns>().read(r); });
}

// The dates go back as stored text for the caller to read. The query only narrows them to values
// that are not already a real yyyy-MM-dd.
Result<QVector<StoredDate>> CheckQueries::datesToRead() const {
    sql::Query q(m_db);
    // The dialect follows the connection, so the same check runs on the embedded file and on the
    // server.
    if (Status s = sql::exec(q, datesStatement(dialectOf(m_db))); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        return StoredDate{records::layout<DateColumns>().number.text(r),
                          records::layout<DateColumns>().date.text(r)};
    });
}

Result<QVector<NumberCount>> CheckQueries::untidyNumbers() const {
    return numberCounts(m_db, untidyNumbersStatement(dialectOf(m_db)));
}

Result<QVector<schema::ForeignObject>> CheckQueries::foreignObjects() const {
    return schema::foreignObjects(m_db);
}

Result<QVector<NumberCount>> CheckQueries::repeatedNumbers() const {
    return numberCounts(m_db, repeatedStatement());
}

Result<QVector<TotalsMismatch>>
CheckQueries::recomputeTotals(const std::function<Status(const QVector<TotalsMismatch>&)>& beforeCommit) {
    // Every failure below returns before tx.commit(), so nothing is committed unless every step
    // succeeds.
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    // The log batch is set up inside the transaction and before any write. A failure here stops
    // the repair before anything changes.
    const LogBatch logged(m_db, logrules::kRepaired, QStringLiteral("重算合计"));
    if (!logged.status())
        return logged.status();
    Result<QVector<TotalsMismatch>> found = totalsMismatches();
    if (!found)
        return found.status();
    QVector<TotalsMismatch> changed;
    sql::Query q(m_db);
    for (const TotalsMismatch& m : *found) {
        // Lines are matched by number alone, so invoices that share a number were each compared
        // with the lines of all of them. Writing those sums would give each of them the combined
        // totals.
        if (m.numberRepeats)
            continue; // whose lines are they? Not certain, so not repaired.
        // Raised row version: another workstation showing the invoice reads it anew.
        if (Status s = sql::exec(
                q,
                QStringLiteral("UPDATE 主信息 SET 不含税总额=?,总税额=?,总金额=?,%1=%1+1 WHERE ID=?")
                    .arg(tables::kRowVersion),
                {hemlun::centsText(m.lineCents[0]), hemlun::centsText(m.lineCents[1]),
                 hemlun::centsText(m.lineCents[2]), m.id});
            !s)
            return s;
        // Only the invoices actually written are handed on and returned.
        changed << m;
    }
    // The caller sees exactly the repaired invoices and may refuse them. A failure returns before
    // the commit.
    if (Status s = beforeCommit(changed); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return changed;
}

// Reads the orphan lines and cipher rows in full before deleting them, so the caller gets every
// removed row back.
Result<OrphanRows> CheckQueries::deleteOrphans(const std::function<Status(const OrphanRows&)>& beforeCommit) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    OrphanRows orphans;
    sql::Query q(m_db);
    // Whole line records are read through the usual line layout, so what is removed keeps every
    // column.
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + records::invoiceLine().list() +
                                    QStringLiteral(" FROM 开出商品明细 l WHERE ") +
                                    kNoInvoice.arg(QStringLiteral("l")) + QStringLiteral(" ORDER BY ID"));
        !s)
        return s;
    Result<QVector<InvoiceLine>> lines =
        sql::rows(q, [](const sql::Query& r) { return records::invoiceLine().read(r); });
    if (!lines)
        return lines.status();
    orphans.lines = *lines;
    // The number is placed beside the cipher area's own columns and read from the same row.
    records::SelectList cipherColumns;
    const records::PlacedValue cipherNumber = cipherColumns.add(QStringLiteral("发票号"));
    const records::Placed<CipherArea> cipher = cipherColumns.add(records::cipherArea());
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + cipherColumns.text() +
                                    QStringLiteral(" FROM 密码区 c WHERE ") +
                                    kNoInvoice.arg(QStringLiteral("c")) + QStringLiteral(" ORDER BY 发票号"));
        !s)
        return s;
    using CipherRow = std::pair<QString, CipherArea>;
    Result<QVector<CipherRow>> ciphers = sql::rows(q, [&](const sql::Query& r) {
        return CipherRow{cipherNumber.text(r), cipher.read(r)};
    });
    if (!ciphers)
        return ciphers.status();
    orphans.ciphers = *ciphers;

    // The same condition deletes; in this transaction it finds the same rows, which the counts confirm.
    const auto remove = [&q](const QString& table, int expected) -> Status {
        if (Status s =
                sql::exec(q, QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + kNoInvoice.arg(table));
            !s)
            return s;
        // A count that differs from what was read fails the whole repair, and nothing is
        // committed. For example, 4 orphan lines read but 5 deleted is refused.
        if (q.numRowsAffected() != expected)
            return Status::failure(
                QStringLiteral("%1中要删除的行数与检查到的不一致，未做任何修改。").arg(table));
        return Status::success();
    };
    // Lines go first, then cipher rows, each checked against its own count.
    if (Status s = remove(QStringLiteral("开出商品明细"), int(orphans.lines.size())); !s)
        return s;
    if (Status s = remove(QStringLiteral("密码区"), int(orphans.ciphers.size())); !s)
        return s;
    // No invoice is changed: the repair is its own row.
    if (!orphans.lines.isEmpty() || !orphans.ciphers.isEmpty()) {
        // Noted only when something was removed. The note's text carries both counts.
        if (Status s = LogStore(m_db).note(logrules::kRepaired, QStringLiteral("删除无对应发票的明细"),
                                           QStringLiteral("商品行%1行，密码区%2行")
                                               .arg(orphans.lines.size())
                                               .arg(orphans.ciphers.size()));
            !s)
            return s;
    }
    // The caller gets the removed rows while they can still be refused. A failure leaves the
    // transaction uncommitted.
    if (Status s = beforeCommit(orphans); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return orphans;
}

Result<QVector<StoredValue>>
CheckQueries::normaliseDates(const std::function<Status(const QVector<StoredValue>&)>& beforeCommit) {
    // Opened in write mode. The select below adds the dialect's forUpdate clause to the rows it
    // will rewrite.
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    const LogBatch logged(m_db, logrules::kRepaired, QStringLiteral("规范日期"));
    if (!logged.status())
        return logged.status();
    records::SelectList columns;
    const records::PlacedValue id = columns.add(QStringLiteral("ID"));
    const records::PlacedValue number = columns.add(QStringLiteral("发票号"));
    const records::PlacedValue date = columns.add(QStringLiteral("开票日期"));
    sql::Query q(m_db);
    // Only dates that are stored but not already a real yyyy-MM-dd are found. NULL dates stay as
    // they are.
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + columns.text() +
                                    QStringLiteral(" FROM 主信息 WHERE 开票日期 IS NOT NULL AND NOT ") +
                                    dialectOf(m_db).isRealIsoDate(QStringLiteral("开票日期")) +
                                    QStringLiteral(" ORDER BY 发票号, ID") + dialectOf(m_db).forUpdate());
        !s)
        return s;
    // The row key rides in lineId until the rows are written.
    Result<QVector<StoredValue>> found = sql::rows(q, [&](const sql::Query& r) {
        // read holds the ISO text of the day readDate finds. A date it cannot make out gives an
        // invalid QDate, whose text is empty.
        return StoredValue{number.text(r), id.integer(r), QStringLiteral("开票日期"), date.value(r),
                           hemlun::readDate(date.value(r)).toString(Qt::ISODate)};
    });
    if (!found)
        return found.status();
    QVector<StoredValue> changed;
    QVector<qint64> ids;
    // ids[i] keeps the row key of changed[i]. lineId is then set to 0, which marks a value of the
    // invoice itself.
    for (StoredValue v : *found) {
        if (v.read.isEmpty())
            continue; // not certain what day it means: left as it is
        ids << v.lineId;
        v.lineId = 0;
        changed << v;
    }
    // Each date is rewritten with its row version raised, so another workstation showing the
    // invoice reads it anew.
    for (int i = 0; i < changed.size(); ++i) {
        if (Status s = sql::exec(
                q, QStringLiteral("UPDATE 主信息 SET 开票日期=?,%1=%1+1 WHERE ID=?").arg(tables::kRowVersion),
                {changed.at(i).read, ids.at(i)});
            !s)
            return s;
    }
    // The caller sees the rewritten dates and may refuse them before anything is committed.
    if (Status s = beforeCommit(changed); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return changed;
}
