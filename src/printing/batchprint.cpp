/*
 * Builds the filled reports of stored invoices for one batch document. open reads the print flags
 * and the template folder once. report reads one invoice, picks the invoice or sales-list template
 * from a cache kept for the batch, and fills it. sequence wraps report in a ReportSequence whose
 * reportAt is called once per index, so each invoice is read only when the output asks for it.
 * numbersInOrder supplies the numbers in ascending number order.
 */
#include "printing/batchprint.h"

#include "printing/invoicefill.h"
#include "printing/listfill.h"
#include "printing/printjobs.h"
#include "printing/storedinvoice.h"
#include "printing/templatechoice.h"
#include "store/invoicequery.h"

namespace printing {

BatchPrint::BatchPrint(const Database& db, QString folder, PrintFlags flags, BatchContent content)
    : m_db(&db), m_folder(std::move(folder)), m_flags(std::move(flags)), m_content(content) {}

Result<BatchPrint> BatchPrint::open(const Database& db, const QString& dataFolder, BatchContent content) {
    Result<PrintFlags> flags = storedFlags(db);
    // A flags failure gets the 数据库错误 prefix, while a folder failure passes on its own status
    // unchanged.
    if (!flags)
        return Status::failure(QStringLiteral("数据库错误：") + flags.error());
    Result<QString> folder = storedTemplateFolder(db, dataFolder);
    if (!folder)
        return folder.status();
    return BatchPrint(db, *folder, *flags, content);
}

Result<report::Report> BatchPrint::loadedTemplate(const QString& fileName) {
    // A template file is loaded from disk on its first use in the batch; later calls with the same
    // file name return the stored one.
    auto it = m_templates.constFind(fileName);
    if (it != m_templates.constEnd())
        return *it;
    Result<QString> path = templatePath(m_folder, fileName);
    if (!path)
        return path.status();
    report::Report loaded;
    // A failed load is not stored, so the next invoice that needs this template tries the file
    // again.
    if (Status s = loaded.load(*path); !s)
        return s;
    m_templates.insert(fileName, loaded);
    return loaded;
}

Result<report::Report> BatchPrint::report(const QString& number) {
    auto invoice = storedInvoice(*m_db, number);
    // The outer result tells a read error, and the inner optional tells a number that is not
    // stored, so the two failures get different messages.
    if (!invoice)
        return Status::failure(QStringLiteral("数据库错误：") + invoice.error());
    if (!invoice->has_value())
        return Status::failure(ErrorKind::NotFound, QStringLiteral("发票号“%1”不存在。").arg(number));
    const InvoicePrintData& data = **invoice;
    // Sales lists use the one list template for every invoice version, together with the invoice's
    // line rows. Filling runs only when the template loaded; otherwise the load failure is
    // returned.
    if (m_content == BatchContent::SalesLists) {
        auto rows = storedLineRows(*m_db, number);
        if (!rows)
            return Status::failure(QStringLiteral("数据库错误：") + rows.error());
        Result<report::Report> report = loadedTemplate(kListTemplateFile);
        if (report)
            fillSalesList(report.value(), data, *rows);
        return report;
    }
    Result<report::Report> report = loadedTemplate(invoiceTemplateFile(data.version, m_flags));
    if (!report)
        return report;
    fillInvoice(report.value(), data, m_flags, InvoiceJobKind::PrintOne);
    // Warnings are attached to the filled report instead of failing it.
    if (data.voidedCopy)
        report.value().warn(QStringLiteral("已作废，打印的是标有“作废”的存档副本。"));
    if (needsTooManyLinesQuestion(data))
        report.value().warn(QStringLiteral("发票共有%1行商品，只打印前8行；全部商品请打印销货清单。")
                         .arg(data.lines.size()));
    return report;
}

report::ReportSequence BatchPrint::sequence(const QStringList& numbers, Progress progress) {
    report::ReportSequence sequence;
    sequence.count = numbers.size();
    // The lambda captures this, so the sequence must not outlive this BatchPrint; `numbers` is
    // captured by value.
    sequence.reportAt = [this, numbers](qint64 index) { return report(numbers.at(index)); };
    if (progress)
        sequence.progress = [numbers, progress](const report::Report& painted, qint64 done, qint64 count) {
            // `done` is the count of reports finished, so done - 1 is the index just painted:
            // after the first report, done is 1 and the number passed is numbers.at(0).
            return progress(numbers.at(done - 1), painted, done, count);
        };
    return sequence;
}

Result<QStringList> numbersInOrder(const Database& db, const InvoiceFilter& filter) {
    QStringList numbers;
    // Returning true from the callback asks for the next header, so every matching number is
    // collected in ascending order.
    const Status read = InvoiceQuery(db).forEach(filter, ListOrder<InvoiceColumn>{InvoiceColumn::Number, Qt::AscendingOrder},
                                                 [&numbers](const InvoiceHeader& header) {
                                                     numbers.append(header.number);
                                                     return true;
                                                 });
    if (!read)
        return read;
    return numbers;
}

} // namespace printing
