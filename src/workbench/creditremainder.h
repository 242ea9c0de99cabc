#pragma once

#include "base/result.h"
#include "store/records.h"

#include <QVector>

// What an original invoice still has to credit, line by line, once red-letter invoices have been
// issued against it: the next red-letter invoice starts from that, not from the whole original.
namespace creditremainder {

// The lines of `original` less what the lines of the earlier red-letter invoices (`credited`, their
// amounts negative) took off: each credited line is matched to the first line of the original with
// the same goods name, 规格型号, unit, price and rate that still has something left, and takes its quantity,
// amount and tax off it. Lines with nothing left are left out; lines no credit touched are as
// stored. The lines are positive, as the original's. Refused, naming the line, when an amount or a
// tax of a line that must be counted is not a number.
Result<QVector<InvoiceLine>> remaining(const QVector<InvoiceLine>& original, const QVector<InvoiceLine>& credited);

} // namespace creditremainder
