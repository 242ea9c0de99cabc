#include "store/checkqueries.h"

#include "base/storedreading.h"
#include "store/tables.h"

#include "store/recordfields.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

namespace {

QString totalsStatement() {
    const QString net = amountInCents(QStringLiteral("金额")), tax = amountInCents(QStringLiteral("税额"));
    return QStringLiteral("SELECT ID, 发票号, 不含税总额, 总税额, 总金额, hn, ht, hg, ln, lt, ln + lt, "
                          "(SELECT count(*) FROM 主信息 r WHERE r.发票号 = c.发票号) > 1 FROM ("
                          "SELECT h.ID, h.发票号, h.不含税总额, h.总税额, h.总金额, ") +
           amountInCents(QStringLiteral("h.不含税总额")) + QStringLiteral(" AS hn, ") +
           amountInCents(QStringLiteral("h.总税额")) + QStringLiteral(" AS ht, ") +
           amountInCents(QStringLiteral("h.总金额")) +
           QStringLiteral(" AS hg, s.ln, s.lt FROM 主信息 h JOIN (SELECT 发票号, sum(%1) AS ln, sum(%2) AS lt, "
                          "sum(CASE WHEN %1 IS NULL OR %2 IS NULL THEN 1 ELSE 0 END) AS bad "
                          "FROM 开出商品明细 GROUP BY 发票号) s ON s.发票号 = h.发票号 WHERE s.bad = 0) c "
                          "WHERE hn IS DISTINCT FROM ln OR ht IS DISTINCT FROM lt OR hg IS DISTINCT FROM ln + lt "
                          "ORDER BY 发票号, ID")
               .arg(net, tax);
}

// Money columns whose value reads as no number, invoices first.
QString unreadableAmountsStatement() {
    QStringList parts;
    for (const char* column : {"不含税总额", "总税额", "总金额"})
        parts << QStringLiteral("SELECT 发票号, 0 AS line, '%1' AS col, %1 AS v FROM 主信息 WHERE %2 IS NULL")
                     .arg(QString::fromUtf8(column), amountInCents(QString::fromUtf8(column)));
    for (const char* column : {"金额", "税额", "含税总额"})
        parts << QStringLiteral("SELECT 发票号, ID, '%1', %1 FROM 开出商品明细 WHERE %2 IS NULL")
                     .arg(QString::fromUtf8(column), amountInCents(QString::fromUtf8(column)));
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3");
}

// A millionth of a cent leaves room for a double's last bits (0.1 + 0.2); a real part of a cent
// (1.005) is far above it.
QString partCentStatement() {
    QStringList parts;
    for (const char* column : {"金额", "税额"})
        parts << QStringLiteral("SELECT 发票号, ID, '%1', %1 FROM 开出商品明细 WHERE %2 IS NOT NULL AND "
                                "abs(%1 * 100 - round(%1 * 100)) > 0.000001")
                     .arg(QString::fromUtf8(column), amountInCents(QString::fromUtf8(column)));
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 2, 3");
}

// A rate stored as the number its reading gives is tidy; any other value, text or Null, is not.
QString ratesStatement() {
    const QString rate = rateOf(QStringLiteral("税率"));
    return QStringLiteral("SELECT 发票号, 税率, %1 FROM 开出商品明细 WHERE %1 IS NULL OR "
                          "税率 <> CAST(%1 AS double precision) GROUP BY 发票号, 税率 ORDER BY 1, 2")
        .arg(rate);
}

QString tolerancesStatement() {
    const QString net = amountInCents(QStringLiteral("金额")), tax = amountInCents(QStringLiteral("税额")),
                  total = amountInCents(QStringLiteral("含税总额")), rate = rateOf(QStringLiteral("税率"));
    return QStringLiteral("SELECT 发票号, ID, %1, %2, %3, %4 FROM 开出商品明细 WHERE %4 IS NOT NULL AND "
                          "(abs(%2 - %1 * CAST(%4 AS double precision)) > 6.000001 OR abs(%3 - %1 - %2) > 1) "
                          "ORDER BY 发票号, ID")
        .arg(net, tax, total, rate);
}

Result<QVector<StoredValue>> storedValues(QSqlDatabase db, const QString& statement, bool withLine) {
    sql::Query q(db);
    if (Status s = sql::exec(q, statement); !s)
        return s;
    return sql::rows(q, [withLine](const sql::Query& r) {
        StoredValue v;
        v.number = sql::text(r.value(0));
        if (withLine) {
            v.lineId = r.value(1).toLongLong();
            v.column = sql::text(r.value(2));
            v.value = r.value(3);
        } else {
            v.column = QStringLiteral("税率");
            v.value = r.value(1);
            v.read = sql::text(r.value(2));
        }
        return v;
    });
}

// Counted per invoice number first, so that each number is looked up once, however many lines.
QString orphanCountStatement(const QString& table) {
    return QStringLiteral(
               "SELECT g.发票号, g.n FROM (SELECT 发票号, count(*) AS n FROM %1 GROUP BY 发票号) g "
               "WHERE NOT EXISTS (SELECT 1 FROM 主信息 h WHERE h.发票号 = g.发票号) "
               "ORDER BY g.发票号")
        .arg(table);
}

// A key is compared as text with the party's ID, as the main window finds the party: "07" names none.
const QString kMissingPartiesStatement = QStringLiteral(
    "SELECT 发票号, 购货ID, 销货ID, b, s FROM (SELECT ID, 发票号, 购货ID, 销货ID, "
    "购货ID IS NULL OR 购货ID NOT IN (SELECT CAST(ID AS TEXT) FROM 购货单位) AS b, "
    "销货ID IS NULL OR 销货ID NOT IN (SELECT CAST(ID AS TEXT) FROM 销货单位) AS s FROM 主信息) AS k "
    "WHERE b OR s ORDER BY 发票号, ID");

// A real day written yyyy-MM-dd the program's rules read too, so only the others need reading.
// The year 0000 is no year to the program.
QString datesStatement(const SqlDialect& dialect) {
    return QStringLiteral("SELECT 发票号, 开票日期 FROM 主信息 WHERE 开票日期 IS NULL OR NOT ") +
           dialect.isRealIsoDate(QStringLiteral("开票日期")) + QStringLiteral(" ORDER BY 发票号, ID");
}

const QString kRepeatedStatement =
    QStringLiteral("SELECT 发票号, count(*) FROM 主信息 WHERE 发票号 IS NOT NULL GROUP BY 发票号 "
                   "HAVING count(*) > 1 ORDER BY 发票号");

// Numbers kept as NULL or as something no operator could type back: a letter, a blank, an invisible
// or full-width character, too many digits.
QString untidyNumbersStatement(const SqlDialect& dialect) {
    return QStringLiteral("SELECT 发票号, count(*) FROM 主信息 WHERE 发票号 IS NULL OR NOT ") +
           dialect.isInvoiceNumber(QStringLiteral("发票号")) + QStringLiteral(" GROUP BY 发票号 ORDER BY 发票号");
}

const QString kNoInvoice = QStringLiteral("NOT EXISTS (SELECT 1 FROM 主信息 h WHERE h.发票号 = %1.发票号)");

Result<QVector<NumberCount>> numberCounts(QSqlDatabase db, const QString& statement) {
    sql::Query q(db);
    if (Status s = sql::exec(q, statement); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        return NumberCount{sql::text(r.value(0)), r.value(1).toLongLong()};
    });
}

TotalsMismatch mismatchFrom(const sql::Query& r) {
    TotalsMismatch m;
    m.id = r.value(0).toLongLong();
    m.number = sql::text(r.value(1));
    for (int i = 0; i < 3; ++i) {
        m.stored[i] = sql::text(r.value(2 + i));
        if (!r.value(5 + i).isNull())
            m.storedCents[i] = r.value(5 + i).toLongLong();
        m.lineCents[i] = r.value(8 + i).toLongLong();
    }
    m.numberRepeats = r.value(11).toBool();
    return m;
}

} // namespace

QStringList CheckQueries::readStatements(const SqlDialect& dialect) {
    return {totalsStatement(),
            orphanCountStatement(QStringLiteral("开出商品明细")),
            orphanCountStatement(QStringLiteral("密码区")),
            orphanCountStatement(QStringLiteral("作废发票")),
            kMissingPartiesStatement,
            datesStatement(dialect),
            kRepeatedStatement,
            untidyNumbersStatement(dialect),
            unreadableAmountsStatement(),
            partCentStatement(),
            ratesStatement(),
            tolerancesStatement()};
}

Result<QVector<TotalsMismatch>> CheckQueries::totalsMismatches() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, totalsStatement()); !s)
        return s;
    return sql::rows(q, mismatchFrom);
}

Result<QVector<StoredValue>> CheckQueries::unreadableAmounts() const {
    return storedValues(m_db, unreadableAmountsStatement(), true);
}

Result<QVector<StoredValue>> CheckQueries::partCentAmounts() const {
    return storedValues(m_db, partCentStatement(), true);
}

Result<QVector<StoredValue>> CheckQueries::untidyRates() const {
    return storedValues(m_db, ratesStatement(), false);
}

Result<QVector<LineAmounts>> CheckQueries::lineTolerances() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, tolerancesStatement()); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        return LineAmounts{sql::text(r.value(0)), r.value(1).toLongLong(), r.value(2).toLongLong(),
                           r.value(3).toLongLong(), r.value(4).toLongLong(), sql::text(r.value(5))};
    });
}

Result<QVector<NumberCount>> CheckQueries::orphanLines() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("开出商品明细")));
}

Result<QVector<NumberCount>> CheckQueries::orphanCipherRows() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("密码区")));
}

Result<QVector<NumberCount>> CheckQueries::orphanVoidMarks() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("作废发票")));
}

Result<QVector<PartyReference>> CheckQueries::missingParties() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, kMissingPartiesStatement); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        return PartyReference{sql::text(r.value(0)), sql::text(r.value(1)), sql::text(r.value(2)),
                              r.value(3).toBool(), r.value(4).toBool()};
    });
}

Result<QVector<StoredDate>> CheckQueries::datesToRead() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, datesStatement(dialectOf(m_db))); !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) {
        return StoredDate{sql::text(r.value(0)), sql::text(r.value(1))};
    });
}

Result<QVector<NumberCount>> CheckQueries::untidyNumbers() const {
    return numberCounts(m_db, untidyNumbersStatement(dialectOf(m_db)));
}

Result<QVector<schema::ForeignObject>> CheckQueries::foreignObjects() const {
    return schema::foreignObjects(m_db);
}

Result<QVector<NumberCount>> CheckQueries::repeatedNumbers() const {
    return numberCounts(m_db, kRepeatedStatement);
}

Result<QVector<TotalsMismatch>>
CheckQueries::recomputeTotals(const std::function<Status(const QVector<TotalsMismatch>&)>& beforeCommit) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    Result<QVector<TotalsMismatch>> found = totalsMismatches();
    if (!found)
        return found.status();
    QVector<TotalsMismatch> changed;
    sql::Query q(m_db);
    for (const TotalsMismatch& m : *found) {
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
        changed << m;
    }
    if (Status s = beforeCommit(changed); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return changed;
}

Result<OrphanRows> CheckQueries::deleteOrphans(const std::function<Status(const OrphanRows&)>& beforeCommit) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    OrphanRows orphans;
    sql::Query q(m_db);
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
    records::SelectList cipherColumns;
    const records::PlacedValue cipherNumber = cipherColumns.add(QStringLiteral("发票号"));
    const records::Placed<CipherArea> cipher = cipherColumns.add(records::cipherArea());
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + cipherColumns.text() +
                                    QStringLiteral(" FROM 密码区 c WHERE ") + kNoInvoice.arg(QStringLiteral("c")) +
                                    QStringLiteral(" ORDER BY 发票号"));
        !s)
        return s;
    using CipherRow = std::pair<QString, CipherArea>;
    Result<QVector<CipherRow>> ciphers = sql::rows(
        q, [&](const sql::Query& r) { return CipherRow{cipherNumber.text(r), cipher.read(r)}; });
    if (!ciphers)
        return ciphers.status();
    orphans.ciphers = *ciphers;

    // The same condition deletes; in this transaction it finds the same rows, which the counts confirm.
    const auto remove = [&q](const QString& table, int expected) -> Status {
        if (Status s =
                sql::exec(q, QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + kNoInvoice.arg(table));
            !s)
            return s;
        if (q.numRowsAffected() != expected)
            return Status::failure(
                QStringLiteral("%1中要删除的行数与检查到的不一致，未做任何修改。").arg(table));
        return Status::success();
    };
    if (Status s = remove(QStringLiteral("开出商品明细"), int(orphans.lines.size())); !s)
        return s;
    if (Status s = remove(QStringLiteral("密码区"), int(orphans.ciphers.size())); !s)
        return s;
    if (Status s = beforeCommit(orphans); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return orphans;
}

Result<QVector<StoredValue>>
CheckQueries::normaliseDates(const std::function<Status(const QVector<StoredValue>&)>& beforeCommit) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return Status::failure(tx.error());
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT ID, 发票号, 开票日期 FROM 主信息 WHERE 开票日期 IS NOT NULL "
                                               "AND NOT ") +
                                    dialectOf(m_db).isRealIsoDate(QStringLiteral("开票日期")) +
                                    QStringLiteral(" ORDER BY 发票号, ID") + dialectOf(m_db).forUpdate());
        !s)
        return s;
    // The row key rides in lineId until the rows are written.
    Result<QVector<StoredValue>> found = sql::rows(q, [](const sql::Query& r) {
        return StoredValue{sql::text(r.value(1)), r.value(0).toLongLong(), QStringLiteral("开票日期"),
                           r.value(2), hemlun::readDate(r.value(2)).toString(Qt::ISODate)};
    });
    if (!found)
        return found.status();
    QVector<StoredValue> changed;
    QVector<qint64> ids;
    for (StoredValue v : *found) {
        if (v.read.isEmpty())
            continue; // not certain what day it means: left as it is
        ids << v.lineId;
        v.lineId = 0;
        changed << v;
    }
    for (int i = 0; i < changed.size(); ++i) {
        if (Status s = sql::exec(q,
                                 QStringLiteral("UPDATE 主信息 SET 开票日期=?,%1=%1+1 WHERE ID=?")
                                     .arg(tables::kRowVersion),
                                 {changed.at(i).read, ids.at(i)});
            !s)
            return s;
    }
    if (Status s = beforeCommit(changed); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return changed;
}
