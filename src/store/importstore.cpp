#include "store/importstore.h"

#include "base/datetext.h"
#include "store/sqlquery.h"
#include "store/tables.h"
#include "store/transaction.h"

#include <QSet>

namespace {

constexpr int kProgressEvery = 500;

QString nameOf(const ImportStore::RowName& rowName, int index) {
    return rowName ? rowName(index) : QStringLiteral("第 %1 行").arg(index + 1);
}

// A failure of the append as a whole: opening, checking or committing.
Status wholeFailure(const Status& s) {
    return Status::failure(s.kind(), QStringLiteral("数据库错误：") + s.error());
}

Status numberTaken(const ImportStore::RowName& rowName, int index, const QString& number) {
    return Status::failure(ErrorKind::Conflict,
                           nameOf(rowName, index) +
                               QStringLiteral("：发票号“%1”已存在，未导入任何发票").arg(number));
}

Status cancelled() {
    return Status::failure(ErrorKind::Refused, QStringLiteral("导入已取消，未写入任何数据"));
}

// Runs `statement` once per row inside one transaction; `valuesOf(i)` gives row i's values. A row
// the database refuses is named by its index after `indexOffset` and set in `failedAt`.
Status appendAll(QSqlDatabase db, const QString& statement, int count,
                 const std::function<QVariantList(int)>& valuesOf, const ImportStore::Progress& progress,
                 const ImportStore::RowName& rowName, int indexOffset = 0, Transaction* outer = nullptr,
                 int* failedAt = nullptr) {
    std::optional<Transaction> own;
    if (!outer) {
        own.emplace(db);
        if (!own->started())
            return wholeFailure(own->status());
    }
    sql::Query q(db);
    for (int i = 0; i < count; ++i) {
        if (Status s = sql::exec(q, statement, valuesOf(i)); !s) {
            if (failedAt)
                *failedAt = indexOffset + i;
            return Status::failure(s.kind(), nameOf(rowName, indexOffset + i) +
                                                 QStringLiteral("：数据库错误：") + s.error());
        }
        if (progress && (indexOffset + i + 1) % kProgressEvery == 0 && !progress(indexOffset + i + 1))
            return cancelled();
    }
    if (!own)
        return Status::success();
    if (Status committed = own->commit(); !committed)
        return wholeFailure(committed);
    return Status::success();
}

const QString kBuyerInsert = tables::insertStatement(tables::buyers());
const QString kSellerInsert = tables::insertStatement(tables::sellers());
const QString kGoodsInsert = tables::insertStatement(tables::goods());
const QString kHeaderInsert = tables::insertStatement(tables::invoiceHeaders());
const QString kLineInsert = tables::insertStatement(tables::invoiceLines());

} // namespace

Status ImportStore::appendBuyers(const QVector<Party>& rows, const Progress& progress,
                                 const RowName& rowName) {
    return appendAll(
        m_db, kBuyerInsert, int(rows.size()),
        [&rows](int i) {
            const Party& p = rows.at(i);
            return QVariantList{p.name, p.taxId, p.addressPhone, p.bank};
        },
        progress, rowName);
}

Status ImportStore::appendSellers(const QVector<Party>& rows, const Progress& progress,
                                  const RowName& rowName) {
    return appendAll(
        m_db, kSellerInsert, int(rows.size()),
        [&rows](int i) {
            const Party& p = rows.at(i);
            return QVariantList{p.name, p.taxId, p.addressPhone, p.bank, p.payee, p.reviewer, p.drawer};
        },
        progress, rowName);
}

Status ImportStore::appendGoods(const QVector<Goods>& rows, const Progress& progress,
                                const RowName& rowName) {
    return appendAll(
        m_db, kGoodsInsert, int(rows.size()),
        [&rows](int i) {
            const Goods& g = rows.at(i);
            return QVariantList{g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate};
        },
        progress, rowName);
}

Status ImportStore::appendInvoices(const QVector<InvoiceHeader>& headers, const QVector<InvoiceLine>& lines,
                                   const Progress& progress, const RowName& rowName) {
    // The check for stored numbers and the writes share one write transaction, so no other
    // workstation stores one of the numbers in between.
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.started())
        return wholeFailure(transaction.status());
    QStringList numbers;
    for (const InvoiceHeader& h : headers)
        numbers << h.number;
    const Result<QStringList> stored = storedNumbers(numbers);
    if (!stored)
        return wholeFailure(stored.status());
    if (!stored->isEmpty())
        return numberTaken(rowName, int(numbers.indexOf(stored->first())), stored->first());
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
    // A header the unique index refuses carries a number stored since the check, or one the
    // workbook repeats.
    int failedAt = -1;
    if (Status s = appendAll(m_db, kHeaderInsert, int(headers.size()), header, progress, rowName, 0,
                             &transaction, &failedAt);
        !s)
        return s.is(ErrorKind::Conflict) && failedAt >= 0
                   ? numberTaken(rowName, failedAt, headers.at(failedAt).number)
                   : s;
    if (Status s = appendAll(m_db, kLineInsert, int(lines.size()), line, progress, rowName,
                             int(headers.size()), &transaction);
        !s)
        return s;
    if (Status committed = transaction.commit(); !committed)
        return wholeFailure(committed);
    return Status::success();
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
