#pragma once

#include "base/result.h"
#include "store/invoicerows.h"
#include "store/records.h"

#include <QVector>
#include <optional>

class Database;

// One invoice with everything that belongs to it: its header, its cipher area, its goods lines and
// the buyer and seller its keys name. The main window, the print jobs and the command line all
// read an invoice as this one value.
struct StoredInvoice {
    InvoiceHeader header;
    CipherArea cipher;          // all empty when the invoice has no cipher row
    QVector<InvoiceLine> lines; // in order of entry, as stored
    std::optional<Party> buyer; // the buyer 购货ID names; none when it names none
    std::optional<Party> seller;
};

namespace invoiceread {

// The party key an invoice stores (购货ID, 销货ID) as a party's ID. Keys are compared as text, as
// the database compares them: "07" or " 7" name no party.
std::optional<qint64> partyId(const QString& key);

// The invoice `which` chooses, read whole in one statement, so that a writer on another connection
// is never seen half-way and a database server answers it in one round trip. nullopt when `which`
// finds none.
Result<std::optional<StoredInvoice>> read(const Database& db, const invoicerows::HeaderChoice& which);
// The invoice with this number (the first entered when several share it).
Result<std::optional<StoredInvoice>> byNumber(const Database& db, const QString& number);

} // namespace invoiceread
