#include "store/importstore.h"

#include "base/datetext.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QSet>

namespace {

constexpr int kProgressEvery = 500;

// Runs `statement` once per row inside one transaction; `valuesOf(i)` gives row i's values.
Status appendAll(QSqlDatabase db, const QString& statement, int count,
                 const std::function<QVariantList(int)>& valuesOf, const ImportStore::Progress& progress,
                 ImportStore::Failure* failure, int indexOffset = 0, Transaction* outer = nullptr) {
    std::optional<Transaction> own;
    if (!outer) {
        own.emplace(db);
        if (!own->started())
            return Status::failure(own->error());
    }
    sql::Query q(db);
    for (int i = 0; i < count; ++i) {
        if (Status s = sql::exec(q, statement, valuesOf(i)); !s) {
            if (failure)
                *failure = {indexOffset + i, false, s.error()};
            return s;
        }
        if (progress && (indexOffset + i + 1) % kProgressEvery == 0 && !progress(indexOffset + i + 1)) {
            if (failure)
                *failure = {-1, true, QStringLiteral("已取消")};
            return Status::failure(QStringLiteral("已取消"));
        }
    }
    if (!own)
        return Status::success();
    Status committed = own->commit();
    if (!committed && failure)
        *failure = {-1, false, committed.error()};
    return committed;
}

const QString kBuyerInsert = tables::insertStatement(tables::buyers());
const QString kSellerInsert = tables::insertStatement(tables::sellers());
const QString kGoodsInsert = tables::insertStatement(tables::goods());
const QString kHeaderInsert = tables::insertStatement(tables::invoiceHeaders());
const QString kLineInsert = tables::insertStatement(tables::invoiceLines());

} // namespace

Status ImportStore::appendBuyers(const QVector<Party>& rows, const Progress& progress, Failure* failure) {
    return appendAll(
        m_db, kBuyerInsert, int(rows.size()),
        [&rows](int i) {
            const Party& p = rows.at(i);
            return QVariantList{p.name, p.taxId, p.addressPhone, p.bank};
        },
        progress, failure);
}

Status ImportStore::appendSellers(const QVector<Party>& rows, const Progress& progress, Failure* failure) {
    return appendAll(
        m_db, kSellerInsert, int(rows.size()),
        [&rows](int i) {
            const Party& p = rows.at(i);
            return QVariantList{p.name, p.taxId, p.addressPhone, p.bank, p.payee, p.reviewer, p.drawer};
        },
        progress, failure);
}

Status ImportStore::appendGoods(const QVector<Goods>& rows, const Progress& progress, Failure* failure) {
    return appendAll(
        m_db, kGoodsInsert, int(rows.size()),
        [&rows](int i) {
            const Goods& g = rows.at(i);
            return QVariantList{g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate};
        },
        progress, failure);
}

Status ImportStore::appendInvoices(const QVector<InvoiceHeader>& headers, const QVector<InvoiceLine>& lines,
                                   const Progress& progress, Failure* failure) {
    // The check for stored numbers and the writes share one write transaction, so no other
    // workstation stores one of the numbers in between.
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.started())
        return transaction.status();
    QStringList numbers;
    for (const InvoiceHeader& h : headers)
        numbers << h.number;
    const Result<QStringList> stored = storedNumbers(numbers);
    if (!stored) {
        if (failure)
            *failure = {-1, false, stored.error()};
        return stored.status();
    }
    if (!stored->isEmpty()) {
        const Status taken =
            Status::failure(ErrorKind::Conflict, QStringLiteral("发票号“%1”已存在").arg(stored->first()));
        if (failure)
            *failure = {int(numbers.indexOf(stored->first())), false, taken.error()};
        return taken;
    }
    const auto header = [&headers](int i) {
        const InvoiceHeader& h = headers.at(i);
        const QString date = hemlun::storedInvoiceDate(h.date);
        return QVariantList{h.number, h.checkCode,  date,         h.areaCode,   h.totalNet,  h.totalTax,
                            h.total,  h.sellerId,   h.buyerId,    h.version,    h.payee,     h.reviewer,
                            h.drawer, h.remarks[0], h.remarks[1], h.remarks[2], h.remarks[3]};
    };
    const auto line = [&lines](int i) {
        const InvoiceLine& l = lines.at(i);
        return QVariantList{l.invoiceNumber,    l.goodsName, l.specModel, l.unit, l.quantity,    l.unitPrice,
                            l.unitPriceWithTax, l.amount,    l.taxRate,   l.tax,  l.totalWithTax};
    };
    if (Status s =
            appendAll(m_db, kHeaderInsert, int(headers.size()), header, progress, failure, 0, &transaction);
        !s)
        return s;
    if (Status s = appendAll(m_db, kLineInsert, int(lines.size()), line, progress, failure,
                             int(headers.size()), &transaction);
        !s)
        return s;
    Status committed = transaction.commit();
    if (!committed && failure)
        *failure = {-1, false, committed.error()};
    return committed;
}

Result<QStringList> ImportStore::storedNumbers(const QStringList& numbers) const {
    // One indexed lookup per number keeps the statement small whatever the workbook holds.
    QStringList stored;
    const QSet<QString> unique(numbers.cbegin(), numbers.cend());
    sql::Query q(m_db);
    for (const QString& number : unique) {
        if (Status s =
                sql::exec(q, QStringLiteral("SELECT 1 FROM 主信息 WHERE 发票号 = ? LIMIT 1"), {number});
            !s)
            return s;
        Result<bool> found = sql::hasRow(q);
        if (!found)
            return found.status();
        if (*found)
            stored.append(number);
    }
    stored.sort();
    return stored;
}
