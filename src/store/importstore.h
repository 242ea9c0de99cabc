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

    // The operator's name for row `index` of what an append was given (for invoices the headers,
    // then the lines), e.g. 工作表“Sheet1”第 3 行; without one a row is called 第 N 行.
    using RowName = std::function<QString(int index)>;

    // Each append fails Refused when `progress` cancels; at a row the database refuses, with the
    // engine's kind and "<row>：数据库错误：<reason>"; as a whole with "数据库错误：<reason>".
    Status appendBuyers(const QVector<Party>& rows, const Progress& progress = {},
                        const RowName& rowName = {});
    Status appendSellers(const QVector<Party>& rows, const Progress& progress = {},
                         const RowName& rowName = {});
    Status appendGoods(const QVector<Goods>& rows, const Progress& progress = {},
                       const RowName& rowName = {});
    // Headers without a cipher row (a workbook holds none) and lines as they stand: the totals
    // come from the workbook, not from the lines. A number already stored fails the whole append
    // with ErrorKind::Conflict, naming the first header that carries it (the least such number in
    // text order): "<row>：发票号“N”已存在，未导入任何发票".
    Status appendInvoices(const QVector<InvoiceHeader>& headers, const QVector<InvoiceLine>& lines,
                          const Progress& progress = {}, const RowName& rowName = {});

    // Which of `numbers` are already stored as an invoice's 发票号.
    Result<QStringList> storedNumbers(const QStringList& numbers) const;

private:
    QSqlDatabase m_db;
};
