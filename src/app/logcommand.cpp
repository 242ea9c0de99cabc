/*
 * Lists the operation log, newest first, as tab-separated text on stdout or as a one-sheet
 * workbook. run reads --user, --number, --xlsx and the date range into a LogStore::Filter and
 * opens the existing database. Both outputs go through eachRow, which pages through the log by
 * seek position, so at most kPage entries are held at a time. Text output prints the headings,
 * then each entry on one line. Workbook output writes rows as they arrive and commits only after
 * every page was read.
 */
#include "app/logcommand.h"

#include "app/commandoptions.h"
#include "app/commandrun.h"
#include "exchange/invoiceexport.h"
#include "exchange/workbookwriter.h"
#include "store/logstore.h"

#include <QDir>
#include <QTextStream>

namespace logcommand {
namespace {

using commandrun::fail;

// The six headings follow the order of fields(), and both outputs rely on that order.
const QStringList kHeadings = {QStringLiteral("时间"), QStringLiteral("账户"), QStringLiteral("工作站"),
                               QStringLiteral("操作"), QStringLiteral("对象"), QStringLiteral("内容")};
// Rows read at a time: the log may hold millions, never all held at once.
constexpr int kPage = 2000;

QStringList fields(const LogEntry& e) {
    return {e.time, e.account, e.workstation, e.action, e.object, e.content};
}

// A field on one line of the text: tabs and line breaks inside it become blanks.
QString oneLine(QString text) {
    // "a\tb\nc" becomes "a b c", so each entry stays one line of exactly six tab-separated fields.
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// Each row of `filter`, newest first, handed to `row`; how many there were.
Result<qint64> eachRow(const LogStore& log, const LogStore::Filter& filter,
                       const std::function<void(const LogEntry&)>& row) {
    qint64 count = 0;
    ListSeek seek = ListSeek::start();
    for (;;) {
        const Result<QVector<SeekRow<LogEntry>>> page = log.page(filter, std::nullopt, seek, kPage);
        if (!page)
            return page.status();
        for (const SeekRow<LogEntry>& r : *page)
            row(r.record);
        count += page->size();
        // A page shorter than kPage ends the walk: 4500 rows are read as 2000, 2000 and 500.
        // Exactly 4000 rows need a third, empty page.
        if (page->size() < kPage)
            return count;
        // The next page starts after the last row's sort value and id; the id keeps the order when
        // values are equal.
        seek = ListSeek::after(page->last().value, page->last().record.id);
    }
}

} // namespace

bool isLogCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("log");
}

QString usage() {
    return QStringLiteral(
        "  hemlun [--home DIR] log [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--user 账户] [--number 发票号]\n"
        "                          [--xlsx FILE]                 操作日志（最新的在前）\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    LogStore::Filter filter;
    QString xlsx;
    commandoptions::DateRange dates;
    const auto take = [&](const QString& option, const QString& value) {
        if (option == QLatin1String("--number"))
            filter.object = value;
        else if (option == QLatin1String("--xlsx"))
            xlsx = value;
        else
            filter.account = value;
        return Status::success();
    };
    // --user is the command line's own option (the account a command acts as); after "log" it names
    // the account whose rows are shown.
    if (Status s = commandoptions::read(arguments, 1,
                                        {QStringLiteral("--user"), QStringLiteral("--number"), QStringLiteral("--xlsx")},
                                        take, &dates);
        !s)
        return commandrun::wrongUse(s.error(), usage());
    if (Status s = dates.check(); !s)
        return commandrun::wrongUse(s.error(), usage());
    // A missing bound becomes a null QDate in the filter.
    filter.from = dates.from.value_or(QDate());
    filter.to = dates.to.value_or(QDate());

    const auto db = commandrun::openDatabase(dataFolder, {commandrun::missingDatabase(dataFolder)});
    if (!db)
        return fail(2, db.error());
    const LogStore log(*db.value());

    if (xlsx.isEmpty()) {
        QTextStream& out = commandrun::out();
        out << kHeadings.join(QLatin1Char('\t')) << '\n';
        // Lines are printed page by page, so a database error midway leaves the earlier lines on
        // stdout and still exits with 2.
        const Result<qint64> rows = eachRow(log, filter, [&](const LogEntry& e) {
            QStringList line = fields(e);
            for (QString& field : line)
                field = oneLine(field);
            out << line.join(QLatin1Char('\t')) << '\n';
        });
        // The flush comes before the error check, so lines already printed reach stdout in either
        // case.
        out.flush();
        if (!rows)
            return fail(2, QStringLiteral("数据库错误：") + rows.error());
        return 0;
    }

    const QString target = invoiceexport::workbookPath(xlsx);
    WorkbookWriter writer(target);
    if (Status s = writer.open(); !s)
        return commandrun::notWritten(target, s);
    QList<WorkbookWriter::Column> columns;
    for (int c = 0; c < kHeadings.size(); ++c)
        columns << WorkbookWriter::Column{kHeadings.at(c), WorkbookWriter::Kind::Text, c == 0 ? 20.0 : c == 5 ? 60.0 : 12.0};
    const int sheet = writer.addSheet(QStringLiteral("操作日志"), columns);
    const Result<qint64> rows = eachRow(log, filter, [&](const LogEntry& e) {
        QVector<WorkbookWriter::Cell> cells;
        for (const QString& field : fields(e))
            cells << WorkbookWriter::Cell(field.left(WorkbookWriter::kMaxCellText));
        writer.writeRow(sheet, cells);
    });
    // On a database error the writer is never committed.
    if (!rows)
        return fail(2, QStringLiteral("数据库错误：") + rows.error());
    if (Status s = writer.commit(); !s)
        return commandrun::notWritten(target, s);
    commandrun::out() << QStringLiteral("已将操作日志（%1行）导出到“%2”。").arg(*rows).arg(QDir::toNativeSeparators(target))
                      << Qt::endl;
    return 0;
}

} // namespace logcommand
