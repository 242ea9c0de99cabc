#pragma once

#include "store/database.h"
#include "store/statsqueries.h"

#include <QString>
#include <QVector>

// One invoice's goods lines of one 税率类型 and rate, with what the return sorts the invoice by.
struct VatReturnPart {
    qint64 invoiceId = 0;
    QString sellerTaxId;        // 销货单位.X_识别号
    QString sellerName;         // 销货单位.X_名称
    bool unknownSeller = false; // the invoice's 销货ID names no seller
    QString invoiceKind;        // 票种 as stored
    QString rateKind;           // 税率类型 as stored
    QString rate;               // the rate's fraction as read; empty when it cannot be read
    bool redLetter = false;     // the invoice corrects another (it has a row in 红字发票)
    StatsSums sums;             // invoices stays 0: the parts of one invoice must count it once
};

// The figures of the VAT return, read per invoice and kind of rate so the caller can count each
// invoice once at every level it sums to. Voided invoices are left out as in every statistic.
class VatReturnQueries {
public:
    explicit VatReturnQueries(const Database& db) : m_db(db.connection()) {}

    Result<QVector<VatReturnPart>> parts(const StatsFilter& filter) const;

private:
    QSqlDatabase m_db;
};
