/*
 * Builds the status conditions as SQL text with the caller's column name pasted in rather than
 * bound, so each probe refers to the outer statement's row.
 */
#include "store/invoicestatus.h"

namespace invoicestatus {

QString voided(const QString& number) {
    return QStringLiteral("EXISTS (SELECT 1 FROM 作废发票 vm WHERE vm.发票号 = %1)").arg(number);
}

QString notVoided(const QString& number) {
    return QStringLiteral("NOT ") + voided(number);
}

QString redLetter(const QString& number) {
    return QStringLiteral("EXISTS (SELECT 1 FROM 红字发票 rl WHERE rl.发票号 = %1)").arg(number);
}

QString code(const QString& number) {
    // Voided is tested first, so a voided red-letter invoice codes as Voided.
    return QStringLiteral("CASE WHEN %1 THEN %2 WHEN %3 THEN %4 ELSE %5 END")
        .arg(voided(number))
        .arg(int(InvoiceStatus::Voided))
        .arg(redLetter(number))
        .arg(int(InvoiceStatus::RedLetter))
        .arg(int(InvoiceStatus::Normal));
}

QString is(InvoiceStatus status, const QString& number) {
    switch (status) {
    case InvoiceStatus::Voided:
        return voided(number);
    case InvoiceStatus::RedLetter:
        // A voided red-letter invoice matches only Voided, as code() ranks it.
        return redLetter(number) + QStringLiteral(" AND ") + notVoided(number);
    case InvoiceStatus::Normal:
        break;
    }
    // Normal leaves the switch: the invoice is neither voided nor red-letter.
    return notVoided(number) + QStringLiteral(" AND NOT ") + redLetter(number);
}

InvoiceStatus fromCode(qint64 code) {
    switch (code) {
    case int(InvoiceStatus::Voided):
        return InvoiceStatus::Voided;
    case int(InvoiceStatus::RedLetter):
        return InvoiceStatus::RedLetter;
    default:
        return InvoiceStatus::Normal;
    }
}

} // namespace invoicestatus
