#pragma once

#include "base/result.h"
#include "printing/printoptions.h"
#include "report/report.h"
#include "report/reportoutput.h"

#include <QHash>
#include <QStringList>
#include <functional>

class Database;
struct InvoiceFilter;

// Many stored invoices printed as one document (one PDF, one print job): the print options, the
// template folder and each template are read once for the whole batch, and each invoice is read
// and filled only when its turn comes, so a batch holds one invoice at a time however long it is.
namespace printing {

enum class BatchContent {
    Invoices,   // each invoice on its stock, as 发票打印预览 prints it
    SalesLists, // each invoice's sales list, as 打印清单预览 prints it
};

class BatchPrint {
public:
    BatchPrint() = default; // prints nothing; made by open()
    // Reads the print options and the chosen template folder; fails with a message when either
    // cannot be read.
    static Result<BatchPrint> open(const Database& db, const QString& dataFolder, BatchContent content);

    // The filled report of stored invoice `number`. An invoice of more than eight lines carries a
    // warning that only the first eight print. A number no longer stored fails, naming it.
    Result<report::Report> report(const QString& number);

    // The reports of `numbers` in that order; `progress` (may be empty) is told after each, with the
    // invoice's number, and stops the batch by returning false.
    using Progress = std::function<bool(const QString& number, const report::Report& painted, qint64 done,
                                        qint64 count)>;
    report::ReportSequence sequence(const QStringList& numbers, Progress progress);

private:
    BatchPrint(const Database& db, QString folder, PrintFlags flags, BatchContent content);
    Result<report::Report> loadedTemplate(const QString& fileName);

    const Database* m_db = nullptr;
    QString m_folder;
    PrintFlags m_flags;
    BatchContent m_content = BatchContent::Invoices;
    QHash<QString, report::Report> m_templates; // by file name, each read once
};

// The numbers of the stored invoices `filter` lets through, in number order (the numbers' text
// order, as the program orders them everywhere).
Result<QStringList> numbersInOrder(const Database& db, const InvoiceFilter& filter);

} // namespace printing
