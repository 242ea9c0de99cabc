// Deleting the shown invoice or one of its lines, and 撤销删除, which puts the last one deleted back
// under its keys until the program closes.
#include "workbench/invoicedocument.h"

#include "workbench/linerows.h"

Status InvoiceDocument::deleteShown(const Ask& again) {
    // The invoice shown is deleted, whatever has been typed into its number field since.
    const InvoiceHeader shownHeader = m_stored;
    // The rows as they stand at the version deleted, for 撤销删除; read again when the operator
    // agrees to delete a version changed elsewhere.
    InvoiceStore store(m_db);
    Result<std::optional<InvoiceRows>> rows = store.rows(shownHeader.number);
    const Status s = store.removeShown(shownHeader.number, shownHeader.rowVersion, [&](const QString& why) {
        const bool agreed = again(why);
        if (agreed)
            rows = store.rows(shownHeader.number);
        return agreed;
    });
    if (s.is(ErrorKind::Refused))
        return s;
    if (!s && !s.is(ErrorKind::NotFound))
        return s;
    if (s)
        keepForUndo(rows ? *rows : std::nullopt, std::nullopt);
    reportRead(showLatest());
    return s;
}

Result<QString> InvoiceDocument::whyKept() const {
    return InvoiceStore(m_db).whyKept(m_stored.number);
}

std::optional<InvoiceLine> InvoiceDocument::lineAt(int index) const {
    if (index < 0 || index >= m_invoice.lines.size())
        return std::nullopt;
    InvoiceLine line = lineAsListed(m_invoice.lines[index]);
    line.invoiceNumber = m_stored.number;
    return line;
}

Status InvoiceDocument::deleteLine(int index, const Ask& again) {
    const std::optional<InvoiceLine> line = lineAt(index);
    if (!line)
        return {};
    // The totals of the invoice the line belongs to are rewritten in the same transaction, only
    // while the invoice is as shown.
    InvoiceStore store(m_db);
    // The line as stored, for 撤销删除.
    std::optional<InvoiceLine> stored;
    const Result<QVector<InvoiceLine>> before = store.lines(line->invoiceNumber);
    if (before) {
        for (const InvoiceLine& l : *before) {
            if (l.id == line->id)
                stored = l;
        }
    }
    Status s = store.deleteLine(line->id, line->invoiceNumber, m_stored.rowVersion);
    if (s.is(ErrorKind::Conflict) && again(s.error()))
        s = store.deleteLine(line->id, line->invoiceNumber);
    if (s && stored)
        keepForUndo(std::nullopt, stored);
    return s;
}

void InvoiceDocument::keepForUndo(std::optional<InvoiceRows> invoice, std::optional<InvoiceLine> line) {
    m_deletedInvoice = std::move(invoice);
    m_deletedLine = std::move(line);
    emit undoChanged();
}

QString InvoiceDocument::undoLabel() const {
    if (m_deletedInvoice)
        return QStringLiteral("恢复刚删除的发票%1（Alt+U）").arg(m_deletedInvoice->header.number.trimmed());
    if (m_deletedLine)
        return QStringLiteral("恢复刚删除的商品明细“%1”（Alt+U）").arg(m_deletedLine->goodsName.trimmed());
    return QString();
}

Status InvoiceDocument::undoDeletion() {
    InvoiceStore store(m_db);
    QString number;
    Status s;
    if (m_deletedInvoice) {
        number = m_deletedInvoice->header.number;
        s = store.restore(*m_deletedInvoice);
    } else if (m_deletedLine) {
        number = m_deletedLine->invoiceNumber;
        s = store.restoreLine(*m_deletedLine);
    } else {
        return {};
    }
    if (!s) {
        // Nothing was written; what cannot go back now never will.
        if (s.is(ErrorKind::Conflict) || s.is(ErrorKind::NotFound))
            keepForUndo(std::nullopt, std::nullopt);
        return s;
    }
    keepForUndo(std::nullopt, std::nullopt);
    reportRead(showNumber(number).status());
    return {};
}
