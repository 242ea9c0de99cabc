#pragma once

#include "store/database.h"
#include "store/records.h"
#include "store/schema.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class SqlDialect;

// An invoice whose stored totals, read in cents, differ from the sums of its lines' cents (and
// 总金额 from their total), as the invoice prints them. Invoices with a line amount that is no
// number are left out: their right totals are not certain.
struct TotalsMismatch {
    qint64 id = 0;                 // 主信息.ID
    QString number;                // 发票号
    std::array<QString, 3> stored; // 不含税总额, 总税额, 总金额 as stored
    std::array<std::optional<qint64>, 3> storedCents{}; // nullopt: no number
    std::array<qint64, 3> lineCents{}; // sum of 金额, of 税额, and their total
    bool numberRepeats = false;        // another invoice has this 发票号 and so the same lines
};

// A stored value the check names: in an invoice (lineId 0) or one of its lines.
struct StoredValue {
    QString number;   // 发票号
    qint64 lineId = 0; // 开出商品明细.ID
    QString column;
    QVariant value;
    QString read;     // the reading, where the finding names it (a rate's fraction)
};

// A line whose amounts do not agree within the tax authority's tolerance.
struct LineAmounts {
    QString number;
    qint64 lineId = 0;
    qint64 netCents = 0, taxCents = 0, totalCents = 0;
    QString rate; // fraction as read
};

// A red-letter invoice's link (红字发票) with both its invoices: whether each is there, and their
// 总金额 as stored.
struct RedLetterRow {
    QString number;   // the red-letter invoice
    QString original; // 原发票号
    bool redThere = false;
    bool originalThere = false;
    bool voided = false; // the red-letter invoice is voided: it credits nothing
    QVariant redTotal, originalTotal;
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
    // Void marks (作废发票) whose invoice is gone.
    Result<QVector<NumberCount>> orphanVoidMarks() const;
    // Every red-letter link, by original.
    Result<QVector<RedLetterRow>> redLetters() const;
    Result<QVector<PartyReference>> missingParties() const;
    // Every invoice date that is not plainly a day written yyyy-MM-dd; the caller decides with the
    // program's date rules which of them cannot be read.
    Result<QVector<StoredDate>> datesToRead() const;
    Result<QVector<NumberCount>> repeatedNumbers() const;
    // Each stored 发票号 that is not one to twenty ASCII digits (NULL read as empty), with how many
    // invoices have it.
    Result<QVector<NumberCount>> untidyNumbers() const;
    // The triggers, views and rules the program did not make.
    Result<QVector<schema::ForeignObject>> foreignObjects() const;
    // Money columns of invoices and lines holding something that is no number.
    Result<QVector<StoredValue>> unreadableAmounts() const;
    // Line 金额 and 税额 more than a millionth of a cent off a whole cent.
    Result<QVector<StoredValue>> partCentAmounts() const;
    // Each invoice's 税率 values not stored as the fraction they read as (read empty: unreadable).
    Result<QVector<StoredValue>> untidyRates() const;
    // Lines whose 税额 is more than 0.06 off 金额 × 税率, or whose 含税总额 is more than 0.01 off
    // 金额 + 税额.
    Result<QVector<LineAmounts>> lineTolerances() const;

    // Gives every invoice of totalsMismatches() whose number does not repeat the sums of its lines,
    // unrounded, as saving a line does. `beforeCommit` sees what changes; a failure it returns
    // undoes everything. Returns what changed.
    Result<QVector<TotalsMismatch>>
    recomputeTotals(const std::function<Status(const QVector<TotalsMismatch>&)>& beforeCommit);
    // Deletes the lines and cipher rows no invoice has, in the same way.
    Result<OrphanRows> deleteOrphans(const std::function<Status(const OrphanRows&)>& beforeCommit);
    // Rewrites each readable 开票日期 not stored as yyyy-MM-dd so, raising the invoice's row version,
    // in the same way. Returns what changed: 发票号, the date as it was, the date written.
    Result<QVector<StoredValue>> normaliseDates(const std::function<Status(const QVector<StoredValue>&)>& beforeCommit);

    // The statements the check's reads run, so that a benchmark runs the very same ones bare.
    static QStringList readStatements(const SqlDialect& dialect);

private:
    QSqlDatabase m_db;
};
