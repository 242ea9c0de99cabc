#pragma once

#include "store/database.h"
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

private:
    QSqlDatabase m_db;
};
