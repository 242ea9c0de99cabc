/*
 * Keeps every command in one table, a function-local static built on first use. find returns the
 * first entry whose matches accepts the arguments, so when two entries would accept the same
 * arguments their order decides. usage puts each entry's text, in table order, between a fixed
 * opening line and the lines for the server options, the version and the help.
 */
#include "app/batchcommands.h"

#include "app/apptitles.h"
#include "app/backupcommand.h"
#include "app/checkcommand.h"
#include "app/databasecommand.h"
#include "app/exportcommand.h"
#include "app/importcommand.h"
#include "app/printcommand.h"
#include "app/statscommand.h"
#include "app/stockcommand.h"
#include "app/logcommand.h"

#include <vector>

namespace batchcommands {

namespace {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {printcommand::isPrintCommand, printcommand::run, printcommand::usage},
        {exportcommand::isExportCommand, exportcommand::run, exportcommand::usage},
        {importcommand::isImportCommand,
         [](const QStringList& arguments, const QString& dataFolder) {
             // A captureless lambda converts to the table's two-argument function pointer, so this
             // entry calls importcommand::run through one.
             return importcommand::run(arguments, dataFolder);
         },
         importcommand::usage},
        {backupcommand::isBackupCommand,
         [](const QStringList& arguments, const QString& dataFolder) {
             // Backup takes a third argument, the release text, which the lambda supplies from
             // apptitles.
             return backupcommand::run(arguments, dataFolder, apptitles::kReleaseText);
         },
         backupcommand::usage},
        {checkcommand::isCheckCommand, checkcommand::run, checkcommand::usage},
        {statscommand::isStatsCommand, statscommand::run, statscommand::usage},
        {stockcommand::isStockCommand, stockcommand::run, stockcommand::usage},
        {logcommand::isLogCommand, logcommand::run, logcommand::usage},
        {databasecommand::isDatabaseCommand, databasecommand::run, databasecommand::usage},
    };
    return all;
}

} // namespace

// The returned pointer points into the static table, so it stays valid until the program ends.
const Command* find(const QStringList& arguments) {
    for (const Command& command : commands()) {
        if (command.matches(arguments))
            return &command;
    }
    // Null when no entry accepts the arguments.
    return nullptr;
}

QString usage() {
    QString text = QStringLiteral("用法：\n"
                                  "  hemlun [--home DIR]                                   启动程序\n");
    for (const Command& command : commands())
        text += command.usage();
    text += QStringLiteral("  命令用于服务器数据库时还可加 --user 用户名（以该账户连接）和 --lock-wait 秒数"
                           "（等待其他工作站占用的数据最多多少秒，默认 30）\n");
    return text + QStringLiteral("  hemlun --version                                      显示版本号\n"
                                 "  hemlun --help                                         显示本说明\n");
}

} // namespace batchcommands
