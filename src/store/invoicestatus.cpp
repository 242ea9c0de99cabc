#include "store/invoicestatus.h"

namespace invoicestatus {

QString voided(const QString& number) {
    return QStringLiteral("EXISTS (SELECT 1 FROM 作废发票 vm WHERE vm.发票号 = %1)").arg(number);
}

QString notVoided(const QString& number) {
    return QStringLiteral("NOT ") + voided(number);
}

QString code(const QString& number) {
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
        .arg(voided(number))
        .arg(int(InvoiceStatus::Voided))
        .arg(int(InvoiceStatus::Normal));
}

QString is(InvoiceStatus status, const QString& number) {
    switch (status) {
    case InvoiceStatus::Voided:
        return voided(number);
    case InvoiceStatus::Normal:
        break;
    }
    return notVoided(number);
}

InvoiceStatus fromCode(qint64 code) {
    return code == int(InvoiceStatus::Voided) ? InvoiceStatus::Voided : InvoiceStatus::Normal;
}

} // namespace invoicestatus
