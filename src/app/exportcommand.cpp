#include "app/exportcommand.h"

#include "app/datafolder.h"
#include "exchange/invoiceexport.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <optional>

namespace exportcommand {
namespace {

struct Request {
    QString xlsx;
    InvoiceFilter filter;
};

int fail(int status, const QString& message) {
    QTextStream(stderr) << message << Qt::endl;
    return status;
}

std::optional<QDate> dateArgument(const QString& text) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The request, or the reason the arguments are wrong.
std::optional<Request> parse(const QStringList& args, QString* problem) {
    if (args.size() < 2 || args[1] != QLatin1String("invoices")) {
        *problem = QStringLiteral("用法错误：只能导出 invoices。");
        return std::nullopt;
    }
    Request r;
    for (int i = 2; i < args.size(); ++i) {
        const QString& option = args[i];
        const bool known = option == QLatin1String("--xlsx") || option == QLatin1String("--from") ||
                           option == QLatin1String("--to") || option == QLatin1String("--number") ||
                           option == QLatin1String("--buyer");
        if (!known) {
            *problem = QStringLiteral("未知的参数：%1").arg(option);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            *problem = QStringLiteral("参数 %1 缺少取值。").arg(option);
            return std::nullopt;
        }
        const QString value = args[++i];
        if (option == QLatin1String("--xlsx")) {
            r.xlsx = value;
        } else if (option == QLatin1String("--number")) {
            // Invoice numbers are digits, as the browser's number field takes them.
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            if (!digits.match(value).hasMatch()) {
                *problem = QStringLiteral("发票号“%1”无效，只能由数字组成。").arg(value);
                return std::nullopt;
            }
            r.filter.number = value;
        } else if (option == QLatin1String("--buyer")) {
            r.filter.buyerContains = value;
        } else {
            const std::optional<QDate> d = dateArgument(value);
            if (!d) {
                *problem = QStringLiteral("日期“%1”无效，请写作 yyyy-MM-dd。").arg(value);
                return std::nullopt;
            }
            (option == QLatin1String("--from") ? r.filter.from : r.filter.to) = d;
        }
    }
    if (r.filter.from && r.filter.to && *r.filter.from > *r.filter.to) {
        *problem = QStringLiteral("开始日期 %1 晚于结束日期 %2。")
                       .arg(r.filter.from->toString(Qt::ISODate), r.filter.to->toString(Qt::ISODate));
        return std::nullopt;
    }
    if (r.xlsx.isEmpty()) {
        *problem = QStringLiteral("缺少 --xlsx FILE。");
        return std::nullopt;
    }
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
    QString problem;
    const std::optional<Request> request = parse(arguments, &problem);
    if (!request)
        return fail(1, problem + QStringLiteral("\n用法：\n") + usage());

    // An export reads; it never makes a data folder or a database that was not there.
    const auto db = datafolder::openExistingDatabase(dataFolder);
    if (!db)
        return fail(2, db.error());

    const QString target = invoiceexport::workbookPath(request->xlsx);
    const invoiceexport::Outcome outcome =
        invoiceexport::write(*db.value(), request->filter, InvoiceOrder(), target);
    switch (outcome.kind) {
    case invoiceexport::Outcome::Kind::Written:
        QTextStream(stdout) << QStringLiteral("已导出%1张发票、%2行商品明细到“%3”。")
                                   .arg(outcome.invoices)
                                   .arg(outcome.lines)
                                   .arg(QDir::toNativeSeparators(target))
                            << Qt::endl;
        return 0;
    case invoiceexport::Outcome::Kind::DatabaseError:
        return fail(2, QStringLiteral("数据库错误：") + outcome.error);
    case invoiceexport::Outcome::Kind::FileError:
    case invoiceexport::Outcome::Kind::Cancelled:
        break;
    }
    return fail(3, QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(target), outcome.error));
}

} // namespace exportcommand
