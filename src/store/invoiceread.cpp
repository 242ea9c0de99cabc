#include "store/invoiceread.h"

#include "store/database.h"
#include "store/partystore.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QStringList>

namespace invoiceread {
namespace {

// `columns` (a comma-separated list) each taken from the table called `alias`.
QString qualified(const QString& columns, const QString& alias) {
    QStringList each = columns.split(QLatin1Char(','));
    for (QString& column : each)
        column = alias + QLatin1Char('.') + column;
    return each.join(QLatin1Char(','));
}

// One row per line (one row with the line's columns empty when there is none), each carrying the
// header, the cipher area and both parties: what the header chosen by `tail` names, nothing else.
QString invoiceStatement(const QString& tail) {
    QStringList cipher;
    for (int i = 1; i <= 4; ++i)
        cipher << QStringLiteral("(SELECT 密码区%1 FROM 密码区 WHERE 密码区.发票号 = h.发票号 LIMIT 1)").arg(i);
    return QStringLiteral("SELECT h.*, %1, %2, %3, %4 FROM (SELECT %5 FROM 主信息 %6) AS h "
                          "LEFT JOIN 购货单位 AS b ON b.ID = %7 "
                          "LEFT JOIN 销货单位 AS s ON s.ID = %8 "
                          "LEFT JOIN 开出商品明细 AS l ON l.发票号 = h.发票号 ORDER BY l.ID")
        .arg(cipher.join(QLatin1Char(',')), qualified(tables::buyers().list(), QStringLiteral("b")),
             qualified(tables::sellers().list(), QStringLiteral("s")),
             qualified(invoicerows::kLineColumns, QStringLiteral("l")), invoicerows::kHeaderColumns, tail,
             partyKeyOf(QStringLiteral("h.购货ID")), partyKeyOf(QStringLiteral("h.销货ID")));
}

} // namespace

std::optional<qint64> partyId(const QString& key) {
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok || QString::number(id) != key)
        return std::nullopt;
    return id;
}

Result<std::optional<StoredInvoice>> read(const Database& db, const invoicerows::HeaderChoice& which) {
    const PartyStore buyers(db, PartyStore::Kind::Buyer);
    const PartyStore sellers(db, PartyStore::Kind::Seller);
    constexpr int kCipher = invoicerows::kHeaderColumnCount;
    constexpr int kBuyer = kCipher + 4;
    const int seller = kBuyer + tables::buyers().columns.size();
    const int line = seller + tables::sellers().columns.size();

    sql::Query q(db.connection());
    q.setForwardOnly(true);
    if (Status s = sql::exec(q, invoiceStatement(which.tail), which.values); !s)
        return s;
    std::optional<StoredInvoice> invoice;
    for (;;) {
        const sql::Step step = q.next();
        if (step == sql::Step::Failed)
            return q.status();
        if (step == sql::Step::End)
            return invoice;
        if (!invoice) {
            invoice.emplace();
            invoice->header = invoicerows::headerAt(q, 0);
            for (int i = 0; i < 4; ++i)
                invoice->cipher.lines[i] = sql::text(q.value(kCipher + i));
            if (!q.value(kBuyer).isNull())
                invoice->buyer = buyers.partyAt(q, kBuyer);
            if (!q.value(seller).isNull())
                invoice->seller = sellers.partyAt(q, seller);
        }
        if (!q.value(line).isNull())
            invoice->lines.append(invoicerows::lineAt(q, line));
    }
}

Result<std::optional<StoredInvoice>> byNumber(const Database& db, const QString& number) {
    return read(db, invoicerows::numbered(number));
}

} // namespace invoiceread
