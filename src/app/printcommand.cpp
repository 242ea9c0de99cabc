#include "app/printcommand.h"

#include "app/datafolder.h"
#include "printing/printjobs.h"
#include "printing/storedinvoice.h"
#include "report/reportoutput.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace printcommand {
namespace {

struct Request {
    bool list = false;
    bool sample = false;
    QString number;
    QString pdf;
};

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int fail(int status, const QString& message) {
    err() << message << Qt::endl;
    return status;
}

std::optional<Request> parse(const QStringList& args, QString* problem) {
    Request r;
    if (args.size() < 3 || args[0] != QLatin1String("print")) {
        *problem = QStringLiteral("用法错误。\n") + usage();
        return std::nullopt;
    }
    if (args[1] == QLatin1String("list"))
        r.list = true;
    else if (args[1] != QLatin1String("invoice")) {
        *problem = QStringLiteral("未知的打印种类：%1\n").arg(args[1]) + usage();
        return std::nullopt;
    }
    r.number = args[2];
    bool pdfGiven = false;
    for (int i = 3; i < args.size(); ++i) {
        const QString& a = args[i];
        // A repeated option is refused rather than one of them silently winning.
        const bool repeated =
            (a == QLatin1String("--pdf") && pdfGiven) || (a == QLatin1String("--sample") && r.sample);
        if (repeated) {
            *problem = QStringLiteral("参数 %1 只能给出一次。\n").arg(a) + usage();
            return std::nullopt;
        }
        if (a == QLatin1String("--pdf")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                *problem = QStringLiteral("参数 --pdf 后缺少文件名。\n") + usage();
                return std::nullopt;
            }
            r.pdf = args[++i];
            pdfGiven = true;
        } else if (a == QLatin1String("--sample") && !r.list) {
            r.sample = true;
        } else {
            *problem = QStringLiteral("未知的参数：%1\n").arg(a) + usage();
            return std::nullopt;
        }
    }
    if (!pdfGiven) {
        *problem = QStringLiteral("缺少 --pdf FILE。\n") + usage();
        return std::nullopt;
    }
    return r;
}

} // namespace

bool isPrintCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("print");
}

QString usage() {
    return QStringLiteral(
        "用法：\n"
        "  hemlun [--home DIR]                                   启动程序\n"
        "  hemlun [--home DIR] print invoice NUMBER --pdf FILE [--sample]\n"
        "                                                        "
        "将已保存的发票打印为PDF（--sample：清单票样，不打印数量和单价）\n"
        "  hemlun [--home DIR] print list NUMBER --pdf FILE      将发票的销货清单打印为PDF\n"
        "  hemlun --help                                         显示本说明\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    QString problem;
    const std::optional<Request> request = parse(arguments, &problem);
    if (!request)
        return fail(1, problem);

    // A target the PDF may not replace is refused before anything is read.
    if (Result<outputfile::Target> target =
            outputfile::check(request->pdf, printing::pdfOutputRules(dataFolder));
        !target)
        return fail(3, target.error());
    // Printing only reads: a folder without a database is a wrong --home, not a new data folder.
    const QString databasePath = QDir(dataFolder).filePath(datafolder::kDatabaseFile);
    if (!QFileInfo(databasePath).isFile())
        return fail(2, QStringLiteral("数据文件夹“%1”中没有数据库文件 %2，没有可打印的发票。")
                           .arg(QDir::toNativeSeparators(dataFolder), datafolder::kDatabaseFile));
    auto db = Database::open(databasePath);
    if (!db)
        return fail(2, db.error());
    const Database& database = *db.value();

    auto invoice = printing::storedInvoice(database, request->number);
    if (!invoice)
        return fail(2, QStringLiteral("数据库错误：") + invoice.error());
    if (!invoice->has_value())
        return fail(2, QStringLiteral("发票号“%1”不存在。").arg(request->number));
    const printing::InvoicePrintData& data = **invoice;

    // The same folder the main window prints from: the chosen one, or the default when none is.
    Result<QString> templateFolder = printing::storedTemplateFolder(database, dataFolder);
    if (!templateFolder)
        return fail(2, templateFolder.error());

    Result<printing::PrintJob> job = [&]() -> Result<printing::PrintJob> {
        if (request->list) {
            auto rows = printing::storedLineRows(database, data.invoiceNumber);
            if (!rows)
                return Status::failure(QStringLiteral("数据库错误：") + rows.error());
            return printing::ListPrintJob::build(data, *rows, *templateFolder);
        }
        auto flags = printing::storedFlags(database);
        if (!flags)
            return Status::failure(QStringLiteral("数据库错误：") + flags.error());
        if (printing::needsTooManyLinesQuestion(data))
            err() << QStringLiteral("发票共有%1行商品，只打印前8行；全部商品请打印销货清单（print list）。")
                         .arg(data.lines.size())
                  << Qt::endl;
        return printing::InvoicePrintJob::build(data, *flags, *templateFolder,
                                                request->sample ? printing::InvoiceJobKind::ListPiao
                                                                : printing::InvoiceJobKind::PrintOne);
    }();
    if (!job)
        return fail(2, job.error());

    const report::Report& report = job.value().report;
    if (Status s = report::writePdf(report, request->pdf, printing::pdfOutputRules(dataFolder)); !s)
        return fail(3, s.error());
    // The PDF is written; say what the page had to make do with, such as a replaced font.
    for (const QString& warning : report.warnings())
        err() << warning << Qt::endl;
    return 0;
}

} // namespace printcommand
