#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QStringList>
#include <QVector>
#include <functional>

// Appends the rows of an imported workbook. Each call writes all its rows in one transaction:
// every row or, on a failure or a cancel, none.
class ImportStore {
public:
    explicit ImportStore(const Database& db) : m_db(db.connection()) {}

    // Called after every 500 rows with the number written so far; false cancels the import.
    using Progress = std::function<bool(int written)>;

    // Where an append stopped: the index of the failing row in its list (-1 when the whole
    // transaction failed or was cancelled) and the reason.
    struct Failure {
        int index = -1;
        bool cancelled = false;
        QString error;
    };

    Status appendBuyers(const QVector<Party>& rows, const Progress& progress = {},
                        Failure* failure = nullptr);
    Status appendSellers(const QVector<Party>& rows, const Progress& progress = {},
                         Failure* failure = nullptr);
    Status appendGoods(const QVector<Goods>& rows, const Progress& progress = {}, Failure* failure = nullptr);
    // Headers without a cipher row (a workbook holds none) and lines as they stand: the totals
    // come from the workbook, not from the lines. `failure->index` counts headers, then lines.
    // A number already stored fails the whole append with ErrorKind::Conflict, `failure->index`
    // at the first header that carries it (the least such number in text order).
    Status appendInvoices(const QVector<InvoiceHeader>& headers, const QVector<InvoiceLine>& lines,
                          const Progress& progress = {}, Failure* failure = nullptr);

    // Which of `numbers` are already stored as an invoice's 发票号.
    Result<QStringList> storedNumbers(const QStringList& numbers) const;

private:
    QSqlDatabase m_db;
};
