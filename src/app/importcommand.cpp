/*
 * Runs a workbook import of one kind from the command line. run accepts exactly "import KIND FILE"
 * and checks that the file name is a workbook. It then claims the data folder against other
 * instances and opens the database with the import application's connection description. It hands
 * the absolute file path to exchange::importWorkbook and prints its success lines. Argument errors
 * end with 1, and a lock, database or import failure ends with 2.
 */
#include "app/importcommand.h"

#include "app/commandrun.h"
#include "app/datafolder.h"
#include "app/singleinstance.h"
#include "exchange/importer.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace importcommand {

namespace {

using commandrun::fail;

// Only these exact lowercase words are known; "Buyers" gives nullopt and so a usage error.
std::optional<exchange::ImportKind> kindOf(const QString& word) {
    if (word == QLatin1String("buyers"))
        return exchange::ImportKind::Buyers;
    if (word == QLatin1String("sellers"))
        return exchange::ImportKind::Sellers;
    if (word == QLatin1String("goods"))
        return exchange::ImportKind::Goods;
    if (word == QLatin1String("invoices"))
        return exchange::ImportKind::Invoices;
    return std::nullopt;
}

} // namespace

bool isImportCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("import");
}

QString usage() {
    return QStringLiteral("  hemlun [--home DIR] import {buyers|sellers|goods|invoices} FILE\n"
                          "                                                        从 .xls 或 .xlsx "
                          "工作簿导入购货单位、销货单位、商品信息或已开发票\n");
}

int run(const QStringList& arguments, const QString& dataFolder, const sheet::ReaderOptions& reader) {
    const std::optional<exchange::ImportKind> kind =
        arguments.size() == 3 ? kindOf(arguments.at(1)) : std::nullopt;
    if (!kind)
        return fail(1, QStringLiteral("用法错误。\n") + usage());
    const QString file = arguments.at(2);
    if (!exchange::isWorkbookName(file))
        return fail(1, exchange::wrongFormatMessage());

    // The claim lasts as long as folderLock, that is for the whole import until run returns.
    SingleInstance folderLock(dataFolder);
    if (Status claimed = claimForCommand(folderLock, QStringLiteral("import")); !claimed)
        return fail(2, claimed.error());
    // A window this import keeps waiting says what it waits for.
    const QString missing = QStringLiteral("数据文件夹“%1”中没有数据库 %2")
                                .arg(QDir::toNativeSeparators(dataFolder), datafolder::kDatabaseFile);
    const auto db =
        commandrun::openDatabase(dataFolder, {missing, ConnectionDescription::importApplication()});
    if (!db)
        return fail(2, db.error() == missing ? missing : QStringLiteral("无法打开数据库：") + db.error());

    const Result<exchange::ImportCounts> counts =
        exchange::importWorkbook(**db, *kind, QFileInfo(file).absoluteFilePath(), reader);
    if (!counts)
        return fail(2, exchange::failureMessage(counts.error()));
    for (const QString& line : exchange::successMessages(*kind, *counts))
        commandrun::out() << line << Qt::endl;
    return 0;
}

} // namespace importcommand
