#pragma once

#include "base/result.h"
#include "store/invoicestore.h"

#include <QSqlDatabase>

// A whole invoice written as a new one (its header, cipher row and lines under its own number), inside
// the write transaction of the caller: the copy 改号重打 puts on the next sheet, or a red-letter
// invoice. Refused when the number is taken meanwhile.
namespace invoicecopy {

Status insert(QSqlDatabase db, const InvoiceRows& copy);

} // namespace invoicecopy
