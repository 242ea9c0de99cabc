#pragma once

#include <QString>

// The invoice number a new invoice starts with: the last entered number plus one, at least eight
// digits with leading zeros ("00000099" → "00000100", "123456789" → "123456790"). Empty when the
// last number is empty or is not made of digits, so the operator types one himself.
QString proposeNextInvoiceNumber(const QString& lastNumber);
