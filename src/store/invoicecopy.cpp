/*
 * Refuses the copy when any stored invoice already has its number, and otherwise writes the
 * header, the cipher row and then each line. It stops at the first failing statement and returns
 * that failure, so earlier writes are left to the caller's transaction.
 */
#include "store/invoicecopy.h"

#include "store/recordfields.h"
#include "store/recordmap.h"
#include "store/sqlquery.h"
#include "store/tables.h"

namespace invoicecopy {

Status insert(QSqlDatabase db, const InvoiceRows& copy) {
    const InvoiceHeader& h = copy.header;
    sql::Query q(db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT count(*) FROM 主信息 WHERE 发票号 = ?"), {h.number}); !s)
        return s;
    const Result<std::optional<qint64>> taken = sql::firstRow(q, records::onlyInteger);
    if (!taken)
        return taken.status();
    // No row reads as zero, so only a positive count refuses.
    if (taken->value_or(0) > 0)
        return Status::failure(ErrorKind::Refused, QStringLiteral("发票号%1已被其他工作站使用").arg(h.number));
    static const QString insertHeader = tables::insertStatement(tables::invoiceHeaders());
    if (Status s = sql::exec(q, insertHeader, records::invoiceHeader().values(h)); !s)
        return s;
    static const QString insertCipher = tables::insertStatement(tables::cipherAreas());
    // The cipher row's values follow the invoice number.
    if (Status s = sql::exec(q, insertCipher, QVariantList{h.number} + records::cipherArea().values(copy.cipher)); !s)
        return s;
    static const QString insertLine = tables::insertStatement(tables::invoiceLines());
    // Each line is taken by value, so setting its number leaves `copy` unchanged.
    for (InvoiceLine line : copy.lines) {
        line.invoiceNumber = h.number;
        if (Status s = sql::exec(q, insertLine, records::invoiceLine().values(line)); !s)
            return s;
    }
    return Status::success();
}

} // namespace invoicecopy
