#pragma once

#include "store/database.h"
#include "store/records.h"
#include "store/schema.h"

#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <utility>

class SqlDialect;

// An invoice whose stored totals and the sums of its lines differ when both are taken to the cent,
// as the invoice shows them.
struct TotalsMismatch {
    qint64 id = 0;                 // 主信息.ID
    QString number;                // 发票号
    std::array<QString, 3> stored; // 不含税总额, 总税额, 总金额 as stored
    std::array<qint64, 3> storedCents{};
    double lineNet = 0;                // sum(金额)
    double lineTax = 0;                // sum(税额)
    std::array<qint64, 3> lineCents{}; // sum(金额), sum(税额) and their total, to the cent
    bool numberRepeats = false;        // another invoice has this 发票号 and so the same lines
};

// An invoice number and how many rows carry it.
struct NumberCount {
    QString number;
    qint64 count = 0;
};

// An invoice whose buyer or seller key (购货ID, 销货ID) names no party.
struct PartyReference {
    QString number;
    QString buyerId;
    QString sellerId;
    bool buyerMissing = false;
    bool sellerMissing = false;
};

// An invoice date the check reads with the program's own date rules.
struct StoredDate {
    QString number;
    QString date;
};

// The rows the orphan repair removes, whole, so that they can be written down first.
struct OrphanRows {
    QVector<InvoiceLine> lines;
    QVector<std::pair<QString, CipherArea>> ciphers; // 发票号 and its cipher row
};

// The data check's statements: each returns only the rows that are wrong, read in one pass over its
// table, and the two repairs, each in one transaction.
class CheckQueries {
public:
    explicit CheckQueries(const Database& db) : m_db(db.connection()) {}

    Result<QVector<TotalsMismatch>> totalsMismatches() const;
    // Invoice numbers of lines (开出商品明细) and of cipher rows (密码区) that no invoice has.
    Result<QVector<NumberCount>> orphanLines() const;
    Result<QVector<NumberCount>> orphanCipherRows() const;
    Result<QVector<PartyReference>> missingParties() const;
    // Every invoice date that is not plainly a day written yyyy-MM-dd; the caller decides with the
    // program's date rules which of them cannot be read.
    Result<QVector<StoredDate>> datesToRead() const;
    Result<QVector<NumberCount>> repeatedNumbers() const;
    // The triggers, views and rules the program did not make.
    Result<QVector<schema::ForeignObject>> foreignObjects() const;

    // Gives every invoice of totalsMismatches() whose number does not repeat the sums of its lines,
    // unrounded, as saving a line does. `beforeCommit` sees what changes; a failure it returns
    // undoes everything. Returns what changed.
    Result<QVector<TotalsMismatch>>
    recomputeTotals(const std::function<Status(const QVector<TotalsMismatch>&)>& beforeCommit);
    // Deletes the lines and cipher rows no invoice has, in the same way.
    Result<OrphanRows> deleteOrphans(const std::function<Status(const OrphanRows&)>& beforeCommit);

    // The statements the check's reads run, so that a benchmark runs the very same ones bare.
    static QStringList readStatements(const SqlDialect& dialect);

private:
    QSqlDatabase m_db;
};
