#pragma once

#include "store/database.h"
#include "store/invoicerows.h"
#include "store/records.h"

#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// The sums of an invoice's stored lines in whole cents, each line read to the cent first; `any` is
// false when it has none. `unreadable` counts the lines whose 金额 or 税额 is no number.
struct LineSums {
    bool any = false;
    qint64 netCents = 0; // 金额
    qint64 taxCents = 0; // 税额
    qint64 unreadable = 0;
    qint64 totalCents() const { return netCents + taxCents; } // 价税合计
};

// An invoice's rows as they stood before a deletion, for putting them back.
struct InvoiceRows {
    InvoiceHeader header;
    CipherArea cipher;
    QVector<InvoiceLine> lines;
};

// Invoice headers (主信息), their cipher rows (密码区) and their goods lines (开出商品明细).
// Reads return std::nullopt when no row matches; every action that writes several statements runs
// in one transaction.
class InvoiceStore {
public:
    explicit InvoiceStore(const Database& db) : m_db(db.connection()) {}

    // The latest invoice: the greatest 发票号 in text order.
    Result<std::optional<InvoiceHeader>> latest() const;
    Result<std::optional<InvoiceHeader>> byNumber(const QString& number) const;
    // The last entered invoice: the greatest ID.
    Result<std::optional<InvoiceHeader>> lastEntered() const;
    // The nearest invoice entered before / after the one with key `id`.
    Result<std::optional<InvoiceHeader>> previous(qint64 id) const;
    Result<std::optional<InvoiceHeader>> next(qint64 id) const;
    Result<bool> exists(const QString& number) const;
    // Which of `numbers` invoices hold, asked in one statement.
    Result<QSet<QString>> takenAmong(const QStringList& numbers) const;
    // Whether any invoice is stored: one row looked at, however many there are.
    Result<bool> any() const;
    // Every 发票号 that more than one invoice carries, in text order: an older file may hold them.
    Result<QStringList> repeatedNumbers() const;

    // Inserts header and cipher row together, checking in the same write transaction that no
    // invoice holds the number yet (ErrorKind::Conflict when one does); returns the new ID.
    Result<qint64> insert(const InvoiceHeader& header, const CipherArea& cipher);
    // Rewrites header and cipher row of the invoice `header.number`, read at `header.rowVersion`,
    // and raises its row version by one; returns how many headers matched (0 when the number is not
    // stored). An invoice changed since it was read at that version is left as it is:
    // ErrorKind::Conflict, "该发票已被其他工作站修改".
    Result<int> update(const InvoiceHeader& header, const CipherArea& cipher);
    // Why the invoice `number` may not be deleted, for the operator; empty text when it may. A voided
    // invoice, a red-letter invoice and an original with red-letter invoices are tax records: they
    // are kept as they are (a wrong red-letter invoice is voided instead).
    Result<QString> whyKept(const QString& number) const;
    // Removes header, cipher row and lines of the invoice, so a later invoice that reuses the number
    // never inherits old lines. With `rowVersion`, only the invoice still at that version:
    // ErrorKind::Conflict when it changed since, ErrorKind::NotFound when it is gone. Refused
    // (ErrorKind::Refused, whyKept's text) when the invoice is kept as a tax record.
    Status remove(const QString& number, std::optional<qint64> rowVersion = std::nullopt);
    // Removes the invoice as it was shown, at `rowVersion`. When another workstation changed it
    // since, `agreeAgain` is asked with why ("该发票已被其他工作站修改"); false keeps it
    // (ErrorKind::Refused with no text: the operator said no). ErrorKind::NotFound,
    // "该发票已被其他工作站删除", when it is gone; remove's refusal when the invoice is kept.
    Status removeShown(const QString& number, qint64 rowVersion,
                       const std::function<bool(const QString& why)>& agreeAgain);

    Result<std::optional<CipherArea>> cipher(const QString& number) const;
    // The header, cipher row and lines of the invoice `number`; nullopt when there is none.
    Result<std::optional<InvoiceRows>> rows(const QString& number) const;
    // Puts a deleted invoice back under its keys, its row version raised past the deleted one's.
    // A Conflict when its number has been taken since.
    Status restore(const InvoiceRows& rows);
    // Puts a deleted line back under its key and rewrites its invoice's totals (raising its row
    // version). NotFound when the invoice has gone since.
    Status restoreLine(const InvoiceLine& line);
    // The invoice's lines in order of entry.
    Result<QVector<InvoiceLine>> lines(const QString& number) const;
    Result<LineSums> lineSums(const QString& number) const;

    // Each change of a line rewrites its invoice's totals and raises the invoice's row version.
    // Adds a line and rewrites its invoice's totals; returns the line's new ID.
    Result<qint64> addLine(const InvoiceLine& line);
    // Rewrites the line with key `line.id` (its 发票号 is kept) and the totals of `invoiceNumber`.
    // With `rowVersion`, only while the invoice is still at the version it was shown at, as an
    // update of its header: ErrorKind::Conflict, "该发票已被其他工作站修改", when it changed since;
    // ErrorKind::NotFound, "该发票已被其他工作站删除", when it is gone. Nothing is written then.
    Status updateLine(const InvoiceLine& line, const QString& invoiceNumber,
                      std::optional<qint64> rowVersion = std::nullopt);
    // Deletes the line and rewrites the totals of `invoiceNumber` (zero when no line is left);
    // `rowVersion` as for updateLine.
    Status deleteLine(qint64 lineId, const QString& invoiceNumber,
                      std::optional<qint64> rowVersion = std::nullopt);

private:
    Result<qint64> insertOnce(const InvoiceHeader& header, const CipherArea& cipher);
    // addLine as the one statement the engine offers for it, read from `source`.
    Result<qint64> addLineAtOnce(const QString& source, const InvoiceLine& line);
    // Whether `number` is a red-letter invoice or has any.
    Result<bool> inCreditGroup(const QString& number) const;
    Result<std::optional<InvoiceHeader>> headerWhere(const invoicerows::HeaderChoice& which) const;
    // Why no header matched `number` at an expected row version: changed, or gone.
    Status missedVersion(const QString& number) const;
    Status writeTotals(const QString& number);
    // Holds the invoice's header for the open transaction when it is still at `rowVersion` (none:
    // no check); why not otherwise, as missedVersion says it.
    Status holdAtVersion(const QString& number, std::optional<qint64> rowVersion);

    QSqlDatabase m_db;
};
