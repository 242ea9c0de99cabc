#include "store/checkqueries.h"

#include "store/invoicerows.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

namespace {

// An amount in whole cents, as the invoice list sums it; Null counts as nothing.
QString centsOf(const SqlDialect& dialect, const QString& expression) {
    return dialect.roundedInteger(QStringLiteral("coalesce(%1, 0) * 100").arg(expression));
}

QString totalsStatement(const SqlDialect& dialect) {
    const auto cents = [&dialect](const QString& expression) { return centsOf(dialect, expression); };
    return QStringLiteral("SELECT ID, 发票号, 不含税总额, 总税额, 总金额, net, tax, hn, ht, hg, ln, lt, lg, "
                          "(SELECT count(*) FROM 主信息 r WHERE r.发票号 = c.发票号) > 1 FROM ("
                          "SELECT h.ID, h.发票号, h.不含税总额, h.总税额, h.总金额, s.net, s.tax, ") +
           cents(QStringLiteral("h.不含税总额")) + QStringLiteral(" AS hn, ") +
           cents(QStringLiteral("h.总税额")) + QStringLiteral(" AS ht, ") +
           cents(QStringLiteral("h.总金额")) + QStringLiteral(" AS hg, ") + cents(QStringLiteral("s.net")) +
           QStringLiteral(" AS ln, ") + cents(QStringLiteral("s.tax")) + QStringLiteral(" AS lt, ") +
           cents(QStringLiteral("coalesce(s.net, 0) + coalesce(s.tax, 0)")) +
           QStringLiteral(" AS lg FROM 主信息 h JOIN (SELECT 发票号, sum(金额) AS net, sum(税额) AS tax "
                          "FROM 开出商品明细 GROUP BY 发票号) s ON s.发票号 = h.发票号) c "
                          "WHERE hn <> ln OR ht <> lt OR hg <> lg ORDER BY 发票号, ID");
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
        m.storedCents[i] = r.value(7 + i).toLongLong();
        m.lineCents[i] = r.value(10 + i).toLongLong();
    }
    m.lineNet = r.value(5).toDouble();
    m.lineTax = r.value(6).toDouble();
    m.numberRepeats = r.value(13).toBool();
    return m;
}

} // namespace

QStringList CheckQueries::readStatements(const SqlDialect& dialect) {
    return {totalsStatement(dialect),
            orphanCountStatement(QStringLiteral("开出商品明细")),
            orphanCountStatement(QStringLiteral("密码区")),
            kMissingPartiesStatement,
            datesStatement(dialect),
            kRepeatedStatement};
}

Result<QVector<TotalsMismatch>> CheckQueries::totalsMismatches() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, totalsStatement(dialectOf(m_db))); !s)
        return s;
    return sql::rows(q, mismatchFrom);
}

Result<QVector<NumberCount>> CheckQueries::orphanLines() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("开出商品明细")));
}

Result<QVector<NumberCount>> CheckQueries::orphanCipherRows() const {
    return numberCounts(m_db, orphanCountStatement(QStringLiteral("密码区")));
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
        if (Status s = sql::exec(
                q, QStringLiteral("UPDATE 主信息 SET 不含税总额=?,总税额=?,总金额=? WHERE ID=?"),
                {sql::text(m.lineNet), sql::text(m.lineTax), sql::text(m.lineNet + m.lineTax), m.id});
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
    if (Status s = sql::exec(q, QStringLiteral("SELECT ") + invoicerows::kLineColumns +
                                    QStringLiteral(" FROM 开出商品明细 l WHERE ") +
                                    kNoInvoice.arg(QStringLiteral("l")) + QStringLiteral(" ORDER BY ID"));
        !s)
        return s;
    Result<QVector<InvoiceLine>> lines = sql::rows(q, invoicerows::lineFrom);
    if (!lines)
        return lines.status();
    orphans.lines = *lines;
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT 发票号, 密码区1, 密码区2, 密码区3, 密码区4 FROM 密码区 c WHERE ") +
                   kNoInvoice.arg(QStringLiteral("c")) + QStringLiteral(" ORDER BY 发票号"));
        !s)
        return s;
    using CipherRow = std::pair<QString, CipherArea>;
    Result<QVector<CipherRow>> ciphers = sql::rows(q, [](const sql::Query& r) {
        CipherArea c;
        for (int i = 0; i < 4; ++i)
            c.lines[i] = sql::text(r.value(1 + i));
        return CipherRow{sql::text(r.value(0)), c};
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
