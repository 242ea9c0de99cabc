/*
 * Reads one invoice whole from a single SELECT. A subquery picks the header by a HeaderChoice
 * tail, and left joins add both parties and fan the header out to one row per goods line, or one
 * row when there are none. read() takes the header, cipher area and parties from the first row and
 * a line from every row.
 */
#include "store/invoiceread.h"

#include "store/database.h"
#include "store/recordfields.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/tables.h"

#include <QStringList>

namespace invoiceread {
namespace {

// One row per line (one row with the line's columns empty when there is none), each carrying the
// header, the cipher area and both parties: what the header chosen by `tail` names, nothing else.
struct InvoiceColumns {
    // Declared first, since the members below add to it; their declaration order fixes where each
    // group of columns sits.
    records::SelectList list;
    records::Placed<InvoiceHeader> header = list.add(records::invoiceHeader(), QStringLiteral("h"));
    QVector<records::PlacedValue> cipher = cipherLines();
    records::Placed<Party> buyer = list.add(records::buyer(), QStringLiteral("b"));
    records::Placed<Party> seller = list.add(records::seller(), QStringLiteral("s"));
    records::Placed<InvoiceLine> line = list.add(records::invoiceLine(), QStringLiteral("l"));

    // The tail's ORDER BY and LIMIT act inside the subquery, before the joins multiply the row;
    // ORDER BY l.ID gives the lines in order of entry.
    QString statement(const QString& tail) const {
        return QStringLiteral("SELECT %1 FROM (SELECT %2 FROM 主信息 %3) AS h "
                              "LEFT JOIN 购货单位 AS b ON b.ID = %4 "
                              "LEFT JOIN 销货单位 AS s ON s.ID = %5 "
                              "LEFT JOIN 开出商品明细 AS l ON l.发票号 = h.发票号 ORDER BY l.ID")
            .arg(list.text(), records::invoiceHeader().list(), tail, partyKeyOf(QStringLiteral("h.购货ID")),
                 partyKeyOf(QStringLiteral("h.销货ID")));
    }

private:
    // Each cipher line is a scalar subquery with LIMIT 1, so extra cipher rows of a number cannot
    // multiply the result.
    QVector<records::PlacedValue> cipherLines() {
        QVector<records::PlacedValue> lines;
        for (int i = 1; i <= 4; ++i)
            lines << list.add(
                QStringLiteral("(SELECT 密码区%1 FROM 密码区 WHERE 密码区.发票号 = h.发票号 LIMIT 1)").arg(i));
        return lines;
    }
};

} // namespace

std::optional<qint64> partyId(const QString& key) {
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    // "07" parses to 7, which prints as "7": that is not the key's own text, so the key names no
    // party.
    if (!ok || QString::number(id) != key)
        return std::nullopt;
    return id;
}

Result<std::optional<StoredInvoice>> read(const Database& db, const invoicerows::HeaderChoice& which) {
    static const InvoiceColumns columns;
    sql::Query q(db.connection());
    q.setForwardOnly(true);
    if (Status s = sql::exec(q, columns.statement(which.tail), which.values); !s)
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
            invoice->header = columns.header.read(q);
            for (int i = 0; i < 4; ++i)
                invoice->cipher.lines[i] = columns.cipher[i].text(q);
            if (!columns.buyer.absent(q))
                invoice->buyer = columns.buyer.read(q);
            if (!columns.seller.absent(q))
                invoice->seller = columns.seller.read(q);
        }
        // A header without lines arrives on one row with the line columns absent.
        if (!columns.line.absent(q))
            invoice->lines.append(columns.line.read(q));
    }
}

Result<std::optional<StoredInvoice>> byNumber(const Database& db, const QString& number) {
    return read(db, invoicerows::numbered(number));
}

} // namespace invoiceread
