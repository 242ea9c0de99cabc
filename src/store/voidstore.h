#pragma once

#include "store/database.h"
#include "store/invoicestore.h"
#include "store/records.h"

#include <QDateTime>
#include <QString>
#include <optional>


// The marks of voided invoices (作废发票), one per 发票号.
class VoidStore {
public:
    explicit VoidStore(const Database& db) : m_db(db.connection()) {}

    // The mark of `number`, or nullopt when that invoice is not voided.
    Result<std::optional<VoidMark>> markOf(const QString& number) const;
    // Marks the stored invoice `mark.number` voided. Refused (ErrorKind::Refused) when no invoice
    // has that number or it is voided already; the check and the mark are one write.
    Status markVoided(const VoidMark& mark);
    // 取消作废: `number` is a normal invoice again. Refused, saying why, when it is not voided or was
    // voided in another month than `now`'s.
    Status cancel(const QString& number, const QDateTime& now);
    // 改号重打: `misprint` marked as markVoided marks, and `copy` (its header, cipher row and lines,
    // under the copy's number) inserted as a new invoice, in one write. Refused when the original
    // cannot be voided or the copy's number is taken meanwhile.
    Status voidAndReissue(const VoidMark& misprint, const InvoiceRows& copy);

private:
    // markVoided's check and mark, inside the write transaction of the caller.
    Status markInTransaction(const VoidMark& mark);

    QSqlDatabase m_db;
};
