/*
 * Runs the stats command. parse turns the arguments after "stats" into a Request. run then opens
 * the existing database, has statstable compute the table for the chosen grouping and filter, and
 * either prints the table tab-separated or writes it to a workbook. Argument mistakes are reported
 * with the usage lines before any database is opened. Each later failure returns through
 * commandrun with its own exit code.
 */
#include "app/statscommand.h"

#include "app/commandoptions.h"
#include "app/commandrun.h"
#include "exchange/invoiceexport.h"
#include "stats/statstable.h"
#include "store/database.h"
#include "store/invoicekinds.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace statscommand {
namespace {

// What parse gathers. grouping stays empty until a valid --by is read, and an empty xlsx means the
// table is printed to stdout instead of written to a workbook.
struct Request {
    std::optional<StatsGrouping> grouping;
    StatsFilter filter;
    QString xlsx;
};

// The request, or the reason the arguments are wrong.
Result<Request> parse(const QStringList& args) {
    using commandoptions::wrongArgument;
    Request r;
    commandoptions::DateRange dates;
    // --from and --to are not in this list; the date range is handed to read separately as
    // `dates`.
    const QStringList known = {QStringLiteral("--by"), QStringLiteral("--seller"), QStringLiteral("--kind"),
                               QStringLiteral("--xlsx")};
    // Called with each option and its value; a failed Status ends the reading. The final else is
    // --xlsx, the one option left in `known`.
    const auto take = [&](const QString& option, const QString& value) {
        if (option == QLatin1String("--by")) {
            r.grouping = statstable::groupingOf(value);
            if (!r.grouping)
                return wrongArgument(
                    QStringLiteral("统计方式“%1”无效，只能是 month、quarter、year、buyer、goods 或 vat。")
                        .arg(value));
        } else if (option == QLatin1String("--seller")) {
            r.filter.seller = value;
        } else if (option == QLatin1String("--kind")) {
            // kindNamed gives empty text for a name it does not know, which the check below relies
            // on.
            r.filter.kind = invoicekinds::kindNamed(value);
            if (r.filter.kind.isEmpty())
                return wrongArgument(QStringLiteral("票种“%1”无效，只能是专票或普票。").arg(value));
        } else {
            r.xlsx = value;
        }
        return Status::success();
    };
    // Start index 1 skips the word "stats" itself.
    if (Status s = commandoptions::read(args, 1, known, take, &dates); !s)
        return s;
    // Checked only after all arguments are read, so a wrong option is reported before a missing
    // --by.
    if (!r.grouping)
        return wrongArgument(QStringLiteral("缺少 --by month|quarter|year|buyer|goods|vat。"));
    // The date range is checked once both ends are known, and only then copied into the filter.
    if (Status s = dates.check(); !s)
        return s;
    dates.applyTo(r.filter);
    return r;
}

} // namespace

// Only the first argument counts, so the word "stats" elsewhere, say as a --seller name, does not
// select this command.
bool isStatsCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("stats");
}

QString usage() {
    return QStringLiteral(
        "  hemlun [--home DIR] stats --by month|quarter|year|buyer|goods|vat [--from yyyy-MM-dd]\n"
        "                            [--to yyyy-MM-dd] [--seller NAME] [--kind 专票|普票] [--xlsx FILE]\n"
        "                                                        "
        "统计已开发票（按月份税率、季度、年度、购货单位、商品，或增值税申报汇总）\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    using commandrun::fail;
    const Result<Request> request = parse(arguments);
    if (!request)
        return commandrun::wrongUse(request.error(), usage());

    // Statistics read; they never make a data folder or a database that was not there.
    const auto db = commandrun::openDatabase(dataFolder, {commandrun::missingDatabase(dataFolder)});
    if (!db)
        return fail(2, db.error());

    // parse has already refused a request without --by, so grouping always holds a value here.
    const Result<StatsTable> table = statstable::compute(*db.value(), *request->grouping, request->filter);
    if (!table)
        return fail(2, QStringLiteral("数据库错误：") + table.error());
    // A note from the computation goes to stderr without changing the exit code, and the table
    // still follows.
    if (!table->note.isEmpty())
        commandrun::err() << table->note << Qt::endl;
    if (request->xlsx.isEmpty()) {
        commandrun::out() << statstable::tabText(*table) << Qt::flush;
        return 0;
    }
    // As the invoice export does: ".xlsx" added when missing, so the workbook never lands on the
    // database or a template.
    const QString target = invoiceexport::workbookPath(request->xlsx);
    if (Status s = statstable::writeWorkbook(*table, target); !s)
        return commandrun::notWritten(target, s);
    // The message names the row count of the table written and the path with the platform's
    // separators.
    commandrun::out() << QStringLiteral("已将统计表（%1行）导出到“%2”。")
                               .arg(table->rows.size())
                               .arg(QDir::toNativeSeparators(target))
                        << Qt::endl;
    return 0;
}

} // namespace statscommand
