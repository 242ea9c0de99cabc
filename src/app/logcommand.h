#pragma once

#include <QStringList>

// The log of who did what from the command line:
//   hemlun [--home DIR] log [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--user ACCOUNT] [--number 发票号] [--xlsx FILE]
// newest first, as tab-separated text (时间 账户 工作站 操作 对象 内容) or as a workbook.
namespace logcommand {

bool isLogCommand(const QStringList& arguments);

// Prints to stdout, messages to stderr. Returns 0 done, 1 bad arguments, 2 no database or a
// database error, 3 the workbook not written.
int run(const QStringList& arguments, const QString& dataFolder);

// The lines `hemlun --help` adds for the log.
QString usage();

} // namespace logcommand
