/*
 * ImportStore runs one import inside a single write transaction and hands each call on to the
 * engine's ImportWriter. begin() must come first: it opens the transaction and the one log row for
 * the import. append() rewrites a date column into its stored form before the writer sees the row.
 * Most other calls pass straight to the writer. commit() sends any rows still kept, gives the
 * prepared statements back, and only then commits.
 */
#include "store/importstore.h"

#include "base/datetext.h"
#include "store/engine.h"
#include "store/importwriter.h"
#include "store/logrules.h"
#include "store/redletterstore.h"

#include <QHash>
#include <map>
#include <utility>

namespace {

// Keeps the failure's kind but puts 数据库错误： before its reason, the form begin() and commit()
// promise.
Status wholeFailure(const Status& s) {
    return Status::failure(s.kind(), QStringLiteral("数据库错误：") + s.error());
}

} // namespace

ImportStore::ImportStore(const Database& db) : m_db(db.connection()), m_writer(db.engine().importWriter()) {}

ImportStore::~ImportStore() = default;

Status ImportStore::begin(const QString& source) {
    // The look for stored numbers and the writes share one write transaction, so no other
    // workstation stores one of the numbers in between.
    m_transaction.emplace(m_db, Transaction::Mode::Write);
    if (!m_transaction->started())
        return wholeFailure(m_transaction->status());
    // Opened after the transaction has started, so the log row is written inside it; an empty
    // source is logged as 工作簿.
    m_logged.emplace(m_db, logrules::kImported, source.isEmpty() ? QStringLiteral("工作簿") : source);
    if (Status s = m_logged->status(); !s)
        return wholeFailure(s);
    return Status::success();
}

bool ImportStore::sendsInBatches() const {
    return m_writer->sendsInBatches();
}

Result<qint64> ImportStore::append(const tables::Table& table, const Values& values) {
    const importrows::Insert& insert = importrows::insertFor(table);
    const Values* bound = &values;
    // The cast of -1 is never used, because the test on dateColumn comes before the index is
    // compared or read.
    const size_t date = size_t(insert.dateColumn);
    // Only a row whose date is not already in stored form is copied. m_date owns the rewritten
    // bytes the view in m_bound points to, and both stay as they are until the next rewrite.
    if (insert.dateColumn >= 0 && date < values.size() && !hemlun::isStoredDateForm(values[date])) {
        m_bound = values;
        m_date = hemlun::storedInvoiceDate(QString::fromUtf8(values[date].data(), qsizetype(values[date].size())))
                     .toUtf8();
        m_bound[date] = std::string_view(m_date.constData(), size_t(m_date.size()));
        bound = &m_bound;
    }
    return m_writer->append(table, insert, *bound);
}

qint64 ImportStore::heldBytes() const {
    return m_writer->heldBytes();
}

Status ImportStore::send() {
    return m_writer->send();
}

Result<bool> ImportStore::invoiceStored(std::string_view number) {
    return m_writer->invoiceStored(number);
}

Result<std::vector<std::string>> ImportStore::storedAmong(const std::vector<std::string>& numbers) {
    return m_writer->storedAmong(numbers);
}

Result<std::vector<qint64>> ImportStore::partyKeys(const tables::Table& table,
                                                   const std::vector<std::vector<std::string>>& rows, qint64& added) {
    return m_writer->partyKeys(table, rows, added);
}

Status ImportStore::refuseOverCredit(const QString& number) {
    return redletter::refuseOverCreditAsStored(m_db, number);
}

Status ImportStore::commit() {
    // Calling commit() without a successful begin() gets this fixed reason.
    if (!m_transaction)
        return Status::failure(QStringLiteral("数据库错误：没有开始的事务"));
    // Rows still kept for batch sending must be written before the commit, or they would be lost.
    if (Status s = send(); !s)
        return wholeFailure(s);
    // The prepared statements go back to the connection before the transaction ends.
    m_writer->releaseStatements();
    if (Status committed = m_transaction->commit(); !committed)
        return wholeFailure(committed);
    return Status::success();
}
