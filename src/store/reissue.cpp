// 改号重打 in the store: the misprinted invoice voided and its copy on the next sheet, in one write.
#include "store/voidstore.h"

#include "store/invoicecopy.h"
#include "store/transaction.h"

Status VoidStore::voidAndReissue(const VoidMark& misprint, const InvoiceRows& copy) {
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.started())
        return tx.status();
    if (Status s = markInTransaction(misprint); !s)
        return s;
    if (Status s = invoicecopy::insert(m_db, copy); !s)
        return s;
    return tx.commit();
}
