/*
 * Runs the stock subcommands add, list and report against an existing database. run checks the
 * action word before opening anything, opens the database through commandrun and hands it to the
 * matching function. Each function reads its own options from index 2 on. add builds a StockRoll,
 * has stockroll::checked validate it and StockStore store it. list prints every stored roll
 * tab-separated, and report reads the month's stockreport and prints it or writes a workbook.
 */
#include "app/stockcommand.h"

#include "app/commandoptions.h"
#include "app/commandrun.h"
#include "exchange/invoiceexport.h"
#include "stock/stockreport.h"
#include "stock/stockroll.h"
#include "store/stockstore.h"

#include <QDir>
#include <QTextStream>

namespace stockcommand {
namespace {

using commandrun::fail;

// Every argument mistake ends here: the reason plus these usage lines, through
// commandrun::wrongUse.
int wrong(const QString& why) {
    return commandrun::wrongUse(why, usage());
}

int add(const QStringList& arguments, const Database& db) {
    StockRoll roll;
    // Defaults for a roll when --kind or --date is left out: the special kind and today's date.
    roll.kind = stockroll::kSpecial;
    roll.received = QDate::currentDate();
    const QStringList known = {QStringLiteral("--code"), QStringLiteral("--from"), QStringLiteral("--to"),
                               QStringLiteral("--kind"), QStringLiteral("--date")};
    // Presence flags, not the texts, show whether --code, --from and --to were given, so an
    // explicitly empty value counts as given and is left to stockroll::checked.
    bool code = false, from = false, to = false;
    const auto take = [&](const QString& option, const QString& value) {
        if (option == QLatin1String("--code")) {
            roll.code = value;
            code = true;
        } else if (option == QLatin1String("--from")) {
            roll.first = value;
            from = true;
        } else if (option == QLatin1String("--to")) {
            roll.last = value;
            to = true;
        } else if (option == QLatin1String("--kind")) {
            roll.kind = value;
        } else {
            roll.received = QDate::fromString(value, Qt::ISODate);
            if (!roll.received.isValid())
                return commandoptions::wrongArgument(QStringLiteral("日期“%1”无效，应为 yyyy-MM-dd。").arg(value));
        }
        return Status::success();
    };
    // Index 2 skips "stock add".
    if (Status s = commandoptions::read(arguments, 2, known, take); !s)
        return wrong(s.error());
    if (!code || !from || !to)
        return wrong(QStringLiteral("缺少 --code、--from 或 --to。"));
    // Later lines use the roll that checked returns, not the raw input.
    const Result<StockRoll> checked = stockroll::checked(roll);
    if (!checked)
        return fail(1, checked.error());
    const Result<qint64> added = StockStore(db).add(*checked);
    // A refusal by the store counts as bad input and exits 1 like a wrong argument; any other
    // failure is a database error, exit 2.
    if (!added)
        return fail(added.status().kind() == ErrorKind::Refused ? 1 : 2, added.error());
    commandrun::out() << QStringLiteral("已登记领用：发票代码%1 %2 %3-%4，共%5份。")
                               .arg(checked->code, checked->kind, checked->first, checked->last)
                               .arg(stockroll::sheets(*checked))
                        << Qt::endl;
    return 0;
}

int list(const QStringList& arguments, const Database& db) {
    // arguments holds "stock list" itself, so anything beyond two entries is an extra argument.
    if (arguments.size() > 2)
        return wrong(QStringLiteral("stock list 不带参数。"));
    const Result<QVector<StockRoll>> rolls = StockStore(db).rolls();
    if (!rolls)
        return fail(2, QStringLiteral("数据库错误：") + rolls.error());
    QTextStream& out = commandrun::out();
    // Header first, then one line per roll in the order rolls() gives them, with the same six
    // columns.
    out << QStringLiteral("发票代码\t票种\t起始号码\t终止号码\t份数\t领用日期\n");
    for (const StockRoll& r : *rolls)
        out << QStringList{r.code, r.kind, r.first, r.last, QString::number(stockroll::sheets(r)),
                           r.received.toString(Qt::ISODate)}
                   .join(QLatin1Char('\t'))
            << '\n';
    // Rows are written with '\n' rather than endl, so the stream is flushed once here.
    out.flush();
    return 0;
}

int report(const QStringList& arguments, const Database& db) {
    QDate month;
    QString xlsx;
    const auto take = [&](const QString& option, const QString& value) {
        if (option == QLatin1String("--month")) {
            // Appending -01 lets ISODate read yyyy-MM as the first of that month: 2024-03 becomes
            // 2024-03-01. The size test then refuses any text that is not exactly seven
            // characters, even if it still parses with the suffix.
            month = QDate::fromString(value + QStringLiteral("-01"), Qt::ISODate);
            if (!month.isValid() || value.size() != 7)
                return commandoptions::wrongArgument(QStringLiteral("月份“%1”无效，应为 yyyy-MM。").arg(value));
        } else {
            xlsx = value;
        }
        return Status::success();
    };
    if (Status s = commandoptions::read(arguments, 2, {QStringLiteral("--month"), QStringLiteral("--xlsx")}, take);
        !s)
        return wrong(s.error());
    // month stays invalid unless --month was given and parsed, so this is the missing-option case.
    if (!month.isValid())
        return wrong(QStringLiteral("缺少 --month yyyy-MM。"));
    const Result<StockReport> table = stockreport::read(db, month);
    if (!table)
        return fail(2, QStringLiteral("数据库错误：") + table.error());
    if (xlsx.isEmpty()) {
        commandrun::out() << stockreport::tabText(*table) << Qt::flush;
        return 0;
    }
    // The path rule is the same one the statistics and the invoice export use.
    const QString target = invoiceexport::workbookPath(xlsx);
    if (Status s = stockreport::writeWorkbook(*table, target); !s)
        return commandrun::notWritten(target, s);
    commandrun::out() << QStringLiteral("已将发票领用存月报（%1行）导出到“%2”。")
                               .arg(table->rows.size())
                               .arg(QDir::toNativeSeparators(target))
                        << Qt::endl;
    return 0;
}

} // namespace

// Only the first argument counts, as for the statistics.
bool isStockCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("stock");
}

QString usage() {
    return QStringLiteral(
        "  hemlun [--home DIR] stock add --code 发票代码 --from 起始号码 --to 终止号码\n"
        "                            [--kind 专票|普票] [--date yyyy-MM-dd]\n"
        "                                                        登记领用的一段发票（号码段不能与同一发票代码的其他段重叠）\n"
        "  hemlun [--home DIR] stock list                        列出已领用的发票段\n"
        "  hemlun [--home DIR] stock report --month yyyy-MM [--xlsx FILE]\n"
        "                                                        发票领用存月报\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    // value(1) gives empty text when no action word follows, which fails the test below like an
    // unknown word.
    const QString action = arguments.value(1);
    // The action is checked before the database is opened, so a mistyped action never touches the
    // data folder.
    if (action != QLatin1String("add") && action != QLatin1String("list") && action != QLatin1String("report"))
        return wrong(QStringLiteral("stock 后应为 add、list 或 report。"));
    const auto db = commandrun::openDatabase(dataFolder, {commandrun::missingDatabase(dataFolder)});
    if (!db)
        return fail(2, db.error());
    if (action == QLatin1String("add"))
        return add(arguments, *db.value());
    if (action == QLatin1String("list"))
        return list(arguments, *db.value());
    // Only report is left once add and list are handled.
    return report(arguments, *db.value());
}

} // namespace stockcommand
