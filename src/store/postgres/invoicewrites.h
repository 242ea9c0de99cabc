#pragma once

#include "base/result.h"

#include <QSqlDatabase>
#include <QString>

// An invoice's writes on the server that a workstation sends as one statement: each costs the office
// network one round trip, and each is its own transaction, so it needs no BEGIN and COMMIT of its own.
namespace postgresql {

// Stores a new invoice's header and cipher row. Values: the header's columns from 发票号 on, in stored
// order, then the cipher row's four lines. Its one row holds the new ID; no row when an invoice already
// holds the number. Tells the other workstations when it stored.
QString insertInvoiceAtOnce();

// Adds a goods line and rewrites its invoice's totals (see makeLineFunction): the call of the server
// function, which a SELECT reads from. Values: the line's columns from 发票号 on, in stored order,
// then the largest total in cents the capitals can say (not included). One row: line_id, the new
// line's ID (null when nothing was written); invoice_found, whether the invoice is there;
// unreadable, how many lines have an amount no number can read; net_cents and tax_cents, the sums
// of 金额 and 税额 in cents.
QString addLineAtOnce();

// Makes (or remakes) the server function the statement above calls.
Status makeLineFunction(QSqlDatabase db);

// The function's signature, for dropping it: today's, and the one before lines had a 税率类型.
QString lineFunction();
extern const QString kLineFunctionBefore13;

} // namespace postgresql
