#pragma once

#include "store/records.h"

#include <QVector>

// The invoice the form shows, as the program knows it: the header last read from (or written to) the
// store, the keys of the invoice and of its chosen parties, its goods lines and what the operator
// has done to it. The form decides from this, never from what its fields display: the hidden fields
// ID, 购货ID and 销货ID are filled from here and never read back.
struct InvoiceState {
    // The stored invoice on screen; `stored.id` is 0 and `stored.number` empty when none is (an
    // empty database, or a new invoice not yet inserted).
    InvoiceHeader stored;
    // The chosen buyer's and seller's keys, as 主信息 keeps them (text): the stored ones until the
    // operator picks another party. A key that names no party any more is kept as it was.
    QString buyerKey;  // 购货ID
    QString sellerKey; // 销货ID
    // The stored invoice's goods lines, in list order, as read (ListView1 shows them trimmed).
    QVector<InvoiceLine> lines;

    bool changed = false;   // IsChange: the operator has changes not yet saved
    bool addingNew = false; // IsAddNew: a new invoice is being entered and has not been inserted
    // The stored date could not be read: the date field is empty and saving keeps the stored text
    // until the operator sets a date.
    bool dateMissing = false;

    bool hasStoredInvoice() const { return stored.id != 0; }
};
