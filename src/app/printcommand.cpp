#include "app/printcommand.h"

#include "app/commandrun.h"
#include "app/databasesettings.h"
#include "app/datafolder.h"
#include "printing/batchprint.h"
#include "printing/calibrationpage.h"
#include "printing/invoicereport.h"
#include "printing/printeraccess.h"
#include "printing/printercalibration.h"
#include "printing/printhistory.h"
#include "printing/printjobs.h"
#include "printing/storedinvoice.h"
#include "report/reportoutput.h"
#include "store/calibrationstore.h"
#include "store/database.h"
#include "store/invoicequery.h"
#include "store/logrules.h"
#include "store/logstore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace printcommand {
namespace {

enum class Kind { Invoice, List, Calibration, Batch };

struct Request {
    Kind kind = Kind::Invoice;
    bool sample = false;
    bool background = false; // --background: the form artwork too, for plain paper (打印背景)
    QString number;
    QString pdf;
    QString printer;       // --printer: sent there instead of to a PDF
    QString calibratedFor; // --calibrated-for: the PDF as that printer would receive it
    // print invoices: which invoices (a range of numbers or of dates), and --list for sales lists
    InvoiceFilter batch;
    bool lists = false;
};

using commandrun::err;
using commandrun::fail;

// A wrong argument, with the usage after it.
Status refuse(const QString& why) {
    return Status::failure(ErrorKind::Refused, why + QStringLiteral("\n用法：\n") + usage());
}

QString missingValueName(const QString& option) {
    if (option == QLatin1String("--pdf"))
        return QStringLiteral("文件名");
    if (option.endsWith(QLatin1String("-number")))
        return QStringLiteral("发票号");
    if (option == QLatin1String("--from") || option == QLatin1String("--to"))
        return QStringLiteral("日期");
    return QStringLiteral("打印机名称");
}

// The invoices of `print invoices`: both ends of a range of numbers, or both ends of a range of
// dates, never a mix, so that a forgotten end never prints every invoice.
Result<InvoiceFilter> batchOf(const QString& fromNumber, const QString& toNumber, const QString& fromDate,
                              const QString& toDate) {
    const bool byNumber = !fromNumber.isEmpty() || !toNumber.isEmpty();
    const bool byDate = !fromDate.isEmpty() || !toDate.isEmpty();
    if (byNumber == byDate)
        return refuse(QStringLiteral("请给出 --from-number 与 --to-number，或 --from 与 --to。"));
    InvoiceFilter filter;
    if (byNumber) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(fromNumber).hasMatch() || !digits.match(toNumber).hasMatch())
            return refuse(QStringLiteral("--from-number 与 --to-number 须同时给出，且只能是数字。"));
        if (fromNumber > toNumber)
            return refuse(QStringLiteral("--from-number 不能大于 --to-number。"));
        filter.numberFrom = fromNumber;
        filter.numberTo = toNumber;
        return filter;
    }
    const QDate from = QDate::fromString(fromDate, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(toDate, QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid())
        return refuse(QStringLiteral("--from 与 --to 须同时给出，格式为 yyyy-MM-dd。"));
    if (from > to)
        return refuse(QStringLiteral("--from 不能晚于 --to。"));
    filter.from = from;
    filter.to = to;
    return filter;
}

Result<Request> parse(const QStringList& args) {
    Request r;
    if (args.size() < 2 || args[0] != QLatin1String("print"))
        return refuse(QStringLiteral("用法错误。"));
    if (args[1] == QLatin1String("list"))
        r.kind = Kind::List;
    else if (args[1] == QLatin1String("calibration"))
        r.kind = Kind::Calibration;
    else if (args[1] == QLatin1String("invoices"))
        r.kind = Kind::Batch;
    else if (args[1] != QLatin1String("invoice"))
        return refuse(QStringLiteral("未知的打印种类：%1").arg(args[1]));
    int i = 2;
    if (r.kind == Kind::Invoice || r.kind == Kind::List) {
        if (args.size() < 3 || args[2].startsWith(QLatin1String("--")))
            return refuse(QStringLiteral("缺少发票号。"));
        r.number = args[i++];
    }
    // Options that take a value; each may be given once, so that none silently wins over another.
    QString fromNumber, toNumber, fromDate, toDate;
    QList<std::pair<QString, QString*>> valued = {
        {QStringLiteral("--pdf"), &r.pdf},
        {QStringLiteral("--printer"), &r.printer},
        {QStringLiteral("--calibrated-for"), &r.calibratedFor}};
    if (r.kind == Kind::Batch)
        valued += {{QStringLiteral("--from-number"), &fromNumber},
                   {QStringLiteral("--to-number"), &toNumber},
                   {QStringLiteral("--from"), &fromDate},
                   {QStringLiteral("--to"), &toDate}};
    QStringList given;
    for (; i < args.size(); ++i) {
        const QString& a = args[i];
        if (given.contains(a))
            return refuse(QStringLiteral("参数 %1 只能给出一次。").arg(a));
        given << a;
        auto option = std::find_if(valued.begin(), valued.end(), [&](const auto& o) { return o.first == a; });
        if (option != valued.end()) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return refuse(QStringLiteral("参数 %1 后缺少%2。").arg(a, missingValueName(a)));
            *option->second = args[++i];
        } else if (a == QLatin1String("--sample") && r.kind == Kind::Invoice) {
            r.sample = true;
        } else if (a == QLatin1String("--background") && r.kind == Kind::Invoice) {
            r.background = true;
        } else if (a == QLatin1String("--list") && r.kind == Kind::Batch) {
            r.lists = true;
        } else {
            return refuse(QStringLiteral("未知的参数：%1").arg(a));
        }
    }
    const bool toPdf = given.contains(QStringLiteral("--pdf"));
    const bool toPrinter = given.contains(QStringLiteral("--printer"));
    if (toPdf == toPrinter)
        return refuse(toPdf ? QStringLiteral("--pdf 与 --printer 只能选一个。")
                            : QStringLiteral("缺少 --pdf FILE 或 --printer NAME。"));
    if (given.contains(QStringLiteral("--calibrated-for")) && !toPdf)
        return refuse(QStringLiteral("--calibrated-for 只能与 --pdf 一起使用。"));
    if (r.kind == Kind::Batch) {
        Result<InvoiceFilter> batch = batchOf(fromNumber, toNumber, fromDate, toDate);
        if (!batch)
            return batch.status();
        r.batch = *batch;
    }
    return r;
}

// The filled report of an invoice or list job, or a message saying why there is none.
Result<report::Report> invoiceReport(const Request& request, const Database& database,
                                     const QString& dataFolder) {
    auto invoice = printing::storedInvoice(database, request.number);
    if (!invoice)
        return Status::failure(QStringLiteral("数据库错误：") + invoice.error());
    if (!invoice->has_value())
        return Status::failure(QStringLiteral("发票号“%1”不存在。").arg(request.number));
    printing::InvoicePrintData data = **invoice;
    data.printBackground = request.background;
    if (data.voidedCopy)
        err() << QStringLiteral("发票号%1已作废，打印的是标有“作废”的存档副本。").arg(data.invoiceNumber) << Qt::endl;

    // The same folder the main window prints from: the chosen one, or the default when none is.
    Result<QString> templateFolder = printing::storedTemplateFolderName(database);
    if (!templateFolder)
        return templateFolder.status();
    const printing::ReportContent content =
        request.kind == Kind::List ? printing::ReportContent::salesList()
                                   : printing::ReportContent::invoice(request.sample ? printing::InvoiceJobKind::ListPiao
                                                                                     : printing::InvoiceJobKind::PrintOne);
    Result<printing::ReportInputs> inputs = printing::readReportInputs(database, data.invoiceNumber, content);
    if (!inputs)
        return Status::failure(QStringLiteral("数据库错误：") + inputs.error());
    if (request.kind != Kind::List && printing::needsTooManyLinesQuestion(data))
        err() << QStringLiteral("发票共有%1行商品，只打印前8行；全部商品请打印销货清单（print list）。")
                     .arg(data.lines.size())
              << Qt::endl;
    Result<printing::PrintJob> job = printing::assembleInvoiceReport(data, *inputs, dataFolder, *templateFolder);
    if (!job)
        return job.status();
    return std::move(job.value().report);
}

// The calibration a request applies: the stored one of --printer (none stored: none applied), the
// stored one of --calibrated-for (none stored is an error: the PDF would claim a calibration it
// does not show), or none for a plain PDF.
Result<report::PageTransform> requestedTransform(const Request& request, const Database& database) {
    if (!request.printer.isEmpty())
        return printing::printerTransform(database, request.printer);
    Result<std::optional<PrinterCalibration>> stored = CalibrationStore(database).find(request.calibratedFor);
    if (!stored)
        return Status::failure(QStringLiteral("数据库错误：") + stored.error());
    if (!stored->has_value())
        return Status::failure(
            QStringLiteral("打印机“%1”没有保存的校准值，请先在“打印选项”的“打印机校准”中保存。")
                .arg(request.calibratedFor));
    return printing::storedTransformOf(**stored);
}

// The invoices sent to `printer`, in the log under the command's account. The sheets are printed
// whatever the log says: a failed note is only said.
void notePrinted(const Database& database, const QStringList& numbers, const QString& printer) {
    LogStore log(database);
    for (const QString& number : numbers) {
        if (Status s = log.note(logrules::kPrinted, number, printing::printedOnText(printer)); !s) {
            err() << QStringLiteral("发票%1已打印，但未能记入操作日志：%2").arg(number, s.error()) << Qt::endl;
            return;
        }
    }
}

// print invoices: every invoice of the range in number order, one document, each page's warnings
// said after it with the invoice's number.
int printBatch(const Request& request, const Database& database, const QString& dataFolder,
               const report::PageTransform& transform, const printing::PrinterAccess& printers) {
    const Result<QStringList> numbers = printing::numbersInOrder(database, request.batch);
    if (!numbers)
        return fail(2, QStringLiteral("数据库错误：") + numbers.error());
    if (numbers->isEmpty())
        return fail(2, QStringLiteral("没有符合条件的发票。"));
    Result<printing::BatchPrint> batch = printing::BatchPrint::open(
        database, dataFolder, request.lists ? printing::BatchContent::SalesLists : printing::BatchContent::Invoices);
    if (!batch)
        return fail(2, batch.error());
    QStringList warnings;
    report::ReportSequence sequence = batch.value().sequence(
        *numbers, [&warnings](const QString& number, const report::Report& painted, qint64, qint64) {
            for (const QString& warning : painted.warnings())
                warnings << QStringLiteral("发票%1：%2").arg(number, warning);
            return true;
        });
    // An invoice that cannot be read or filled is "nothing to print", not a file that failed.
    Status unreadable;
    sequence.reportAt = [&unreadable, read = sequence.reportAt](qint64 index) {
        Result<report::Report> report = read(index);
        if (!report)
            unreadable = report.status();
        return report;
    };
    const Status written =
        request.printer.isEmpty()
            ? report::writePdf(sequence, request.pdf, printing::pdfOutputRules(dataFolder), transform)
            : printers.printAll(sequence, request.printer, transform);
    if (!unreadable)
        return fail(2, unreadable.error());
    if (!written)
        return fail(3, written.error());
    if (!request.printer.isEmpty() && !request.lists)
        notePrinted(database, *numbers, request.printer);
    for (const QString& warning : warnings)
        err() << warning << Qt::endl;
    err() << QStringLiteral("已打印%1张发票。").arg(numbers->size()) << Qt::endl;
    return 0;
}

} // namespace

bool isPrintCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("print");
}

QString usage() {
    return QStringLiteral(
        "  hemlun [--home DIR] print invoice NUMBER OUTPUT [--sample] [--background]\n"
        "                                                        "
        "打印已保存的发票（--sample：清单票样，不打印数量和单价；\n"
        "                                                        "
        "--background：同时打印发票底图，即打印背景，用于白纸）\n"
        "  hemlun [--home DIR] print list NUMBER OUTPUT          打印发票的销货清单\n"
        "  hemlun [--home DIR] print invoices (--from-number N --to-number M | --from yyyy-MM-dd --to yyyy-MM-dd)\n"
        "                             [--list] OUTPUT            "
        "按发票号顺序打印范围内的全部发票，每张一页，合为一个PDF或一次打印\n"
        "                                                        （--list：打印各发票的销货清单）\n"
        "  hemlun [--home DIR] print calibration OUTPUT          打印打印机校准页（240×140毫米）\n"
        "      OUTPUT 为以下之一：\n"
        "        --pdf FILE                                      写入PDF文件，不作校准\n"
        "        --pdf FILE --calibrated-for NAME                写入PDF文件，按打印机NAME保存的校准值移动\n"
        "        --printer NAME                                  送到打印机NAME，按其校准值移动\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    return run(arguments, dataFolder, printing::PrinterAccess::system());
}

int run(const QStringList& arguments, const QString& dataFolder, const printing::PrinterAccess& printers) {
    const Result<Request> request = parse(arguments);
    if (!request)
        return fail(1, request.error());

    // A target the PDF may not replace, or a printer that is not there, is refused before anything
    // is read.
    if (!request->pdf.isEmpty()) {
        if (Result<outputfile::Target> target =
                outputfile::check(request->pdf, printing::pdfOutputRules(dataFolder));
            !target)
            return fail(3, target.error());
    }
    if (!request->printer.isEmpty()) {
        const QStringList installed = printers.installedPrinters();
        if (!installed.contains(request->printer))
            return fail(2, printing::notInstalledMessage(request->printer, installed));
    }

    // A plain calibration page needs nothing from the data folder; everything else reads it.
    std::shared_ptr<Database> database;
    const bool calibrated = !request->printer.isEmpty() || !request->calibratedFor.isEmpty();
    if (request->kind != Kind::Calibration || calibrated) {
        // Printing only reads: a folder without a database is a wrong --home, not a new data folder.
        auto opened = commandrun::openDatabase(
            dataFolder, {QStringLiteral("数据文件夹“%1”中没有数据库文件 %2，无法打印。")
                             .arg(QDir::toNativeSeparators(dataFolder), datafolder::kDatabaseFile)});
        if (!opened)
            return fail(2, opened.error());
        database = opened.value();
    }

    report::PageTransform transform;
    if (calibrated) {
        Result<report::PageTransform> requested = requestedTransform(*request, *database);
        if (!requested)
            return fail(2, requested.error());
        transform = *requested;
    }

    if (request->kind == Kind::Batch)
        return printBatch(*request, *database, dataFolder, transform, printers);

    Result<report::Report> built =
        request->kind == Kind::Calibration
            ? Result<report::Report>(printing::calibrationPage(
                  request->printer.isEmpty() ? request->calibratedFor : request->printer, transform))
            : invoiceReport(*request, *database, dataFolder);
    if (!built)
        return fail(2, built.error());
    const report::Report& report = *built;

    const Status written =
        request->printer.isEmpty()
            ? report::writePdf(report, request->pdf, printing::pdfOutputRules(dataFolder), transform)
            : printers.print(report, request->printer, transform);
    if (!written)
        return fail(3, written.error());
    if (request->kind == Kind::Invoice && !request->sample && !request->printer.isEmpty())
        notePrinted(*database, {request->number}, request->printer);
    // The output is done; say what the page had to make do with, such as a replaced font.
    for (const QString& warning : report.warnings())
        err() << warning << Qt::endl;
    return 0;
}

} // namespace printcommand
