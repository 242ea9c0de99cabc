#pragma once

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/records.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Red-letter invoices (红字) and the invoices they correct: each red-letter invoice is linked once to
// its original in 红字发票. An original and its red-letter invoices together never come below zero:
// every write that changes one of their totals is refused when it would.
class RedLetterStore {
public:
    explicit RedLetterStore(const Database& db) : m_db(db.connection()) {}

    // The link of the red-letter invoice `number`, or nullopt when `number` is not one.
    Result<std::optional<RedLetterLink>> linkOf(const QString& number) const;
    // The red-letter invoices issued against `original`, in the order they were entered.
    Result<QStringList> issuedAgainst(const QString& original) const;
    // The lines of the red-letter invoices issued against `original` that are not voided, in order
    // of entry: what has been credited so far.
    Result<QVector<InvoiceLine>> creditedLines(const QString& original) const;
    // Stores `red` (its amounts already negative) as a new invoice linked by `link` to its original,
    // in one write. Refused, saying why, when the original is missing, voided or itself a red-letter
    // invoice, when the number is taken meanwhile, or when it would take more than the original has left.
    Status issue(const RedLetterLink& link, const InvoiceRows& red);

private:
    QSqlDatabase m_db;
};

namespace redletter {

// The red-letter invoices issued against `original`, in the order they were entered.
Result<QStringList> issuedAgainst(QSqlDatabase db, const QString& original);

// An original and its red-letter invoices as the credit rule weighs them. A voided red-letter
// invoice credits nothing and is not among them.
struct CreditGroup {
    qint64 originalCents = 0;
    QVector<qint64> creditCents; // each red-letter invoice's total, negative

    // By how much the red-letter invoices take the original below zero; 0 when they do not.
    qint64 excessCents() const;
};

// Inside a write about to set the total of the invoice `number` to `totalCents`: refused, saying by
// how much, when the invoice belongs to an original and its red-letter invoices and their sum would
// come below zero (CreditGroup's rule). An invoice outside any such group costs one statement of two
// index probes.
Status refuseOverCredit(QSqlDatabase db, const QString& number, qint64 totalCents);
// The same for the invoice `number` as it is stored: whether its group holds now, after a write that
// did not go through the totals (a mark taken back, links imported).
Status refuseOverCreditAsStored(QSqlDatabase db, const QString& number);

} // namespace redletter
