/*
 * Turns "export invoices" arguments into an invoice filter and writes the matching invoices to a
 * workbook. parse checks the subject word and reads --xlsx, --number, --buyer and the date range
 * through commandoptions. run opens the existing database, opens the workbook, fills it and
 * commits only after the fill succeeded, then prints the counts. Argument errors end with 1,
 * database errors with 2, and a workbook that cannot be written with 3.
 */
#include "app/exportcommand.h"

#include "app/commandoptions.h"
#include "app/commandrun.h"
#include "exchange/invoiceexport.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace exportcommand {
namespace {

struct Request {
    QString xlsx;
    InvoiceFilter filter;
};

// The request, or the reason the arguments are wrong.
Result<Request> parse(const QStringList& args) {
    using commandoptions::wrongArgument;
    // args[0] is "export", so the subject is at index 1 and the options start at index 2.
    if (args.size() < 2 || args[1] != QLatin1String("invoices"))
        return wrongArgument(QStringLiteral("用法错误：只能导出 invoices。"));
    Request r;
    commandoptions::DateRange dates;
    const QStringList known = {QStringLiteral("--xlsx"), QStringLiteral("--number"), QStringLiteral("--buyer")};
    const auto take = [&](const QString& option, const QString& value) {
        if (option == QLatin1String("--xlsx")) {
            r.xlsx = value;
        } else if (option == QLatin1String("--number")) {
            // Invoice numbers are digits, as the browser's number field takes them.
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            // "00123" passes; "12a" is refused before anything is opened.
            if (!digits.match(value).hasMatch())
                return wrongArgument(QStringLiteral("发票号“%1”无效，只能由数字组成。").arg(value));
            r.filter.number = value;
        } else {
            r.filter.buyerContains = value;
        }
        return Status::success();
    };
    if (Status s = commandoptions::read(args, 2, known, take, &dates); !s)
        return s;
    // The range is checked before it is put into the filter, so an invalid range never reaches the
    // query.
    if (Status s = dates.check(); !s)
        return s;
    dates.applyTo(r.filter);
    // --xlsx is required; it is tested after the options, so a bad option value is reported first.
    if (r.xlsx.isEmpty())
        return wrongArgument(QStringLiteral("缺少 --xlsx FILE。"));
    return r;
}

} // namespace

bool isExportCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("export");
}

QString usage() {
    return QStringLiteral(
        "  hemlun [--home DIR] export invoices --xlsx FILE [--from yyyy-MM-dd] [--to yyyy-MM-dd]\n"
        "                                      [--number N] [--buyer TEXT]\n"
        "                                                        将已开发票（按条件）导出为Excel工作簿\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    using commandrun::fail;
    const Result<Request> request = parse(arguments);
    if (!request)
        return commandrun::wrongUse(request.error(), usage());

    // An export reads; it never makes a data folder or a database that was not there.
    const auto db = commandrun::openDatabase(dataFolder, {commandrun::missingDatabase(dataFolder)});
    if (!db)
        return fail(2, db.error());

    // The path workbookPath returns is used both for writing and in every message.
    const QString target = invoiceexport::workbookPath(request->xlsx);
    invoiceexport::Workbook workbook(target);
    if (Status s = workbook.open(); !s)
        return commandrun::notWritten(target, s);
    const Result<invoiceexport::Written> written =
        workbook.fill(*db.value(), request->filter, InvoiceOrder());
    // Refused here means a text too long for a cell, so it exits like an unwritable workbook (3),
    // not as a database error.
    if (written.is(ErrorKind::Refused)) // a text no cell can hold: the workbook cannot be written
        return fail(3, written.error());
    if (!written)
        return fail(2, QStringLiteral("数据库错误：") + written.error());
    // The workbook is committed only when fill succeeded; every earlier return leaves it
    // uncommitted.
    if (Status s = workbook.commit(); !s)
        return commandrun::notWritten(target, s);
    commandrun::out() << QStringLiteral("已导出%1张发票、%2行商品明细到“%3”。")
                               .arg(written->invoices)
                               .arg(written->lines)
                               .arg(QDir::toNativeSeparators(target))
                        << Qt::endl;
    return 0;
}

} // namespace exportcommand
