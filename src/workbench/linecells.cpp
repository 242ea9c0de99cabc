// A goods line edited in the list itself: 数量, 含税单价 or 税率 typed into its cell, the other
// amounts derived and checked as the line window does.
#include "workbench/invoicedocument.h"

#include "pricing/linederivation.h"
#include "pricing/numberrules.h"

namespace {

// The line window's rules: the amounts follow the price with tax as the edit window derives them.
constexpr hemlun::LadderKind kLadder = hemlun::LadderKind::NoFiveDigitRow;

} // namespace

Status InvoiceDocument::storeLineCell(int index, LineCell cell, const QString& typed) {
    if (index < 0 || index >= m_invoice.lines.size() || !hasStoredInvoice())
        return {};
    InvoiceLine line = m_invoice.lines[index];
    line.invoiceNumber = m_stored.number;
    QString& field = cell == LineCell::Quantity       ? line.quantity
                     : cell == LineCell::PriceWithTax ? line.unitPriceWithTax
                                                      : line.taxRate;
    if (field == typed)
        return {};
    field = typed;
    if (line.unitPriceWithTax.isEmpty())
        return Status::failure(ErrorKind::Refused, QStringLiteral("含税单价不能为空！"));
    const hemlun::LineDerivation derived =
        hemlun::deriveLineAmounts({line.unitPriceWithTax, line.taxRate, line.quantity}, kLadder);
    const std::optional<QString> total = hemlun::lineTotalWithTaxFixed(line.unitPriceWithTax, line.quantity);
    if (!derived.ok() || !total)
        return Status::failure(ErrorKind::Refused, kNotNumeric);
    line.unitPrice = derived.values.unitPrice;
    line.amount = derived.values.amount;
    line.tax = derived.values.tax;
    line.totalWithTax = *total;
    return InvoiceStore(m_db).updateLine(line, line.invoiceNumber, m_stored.rowVersion);
}
