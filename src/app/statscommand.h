#pragma once

#include <QStringList>

// The statistics from the command line, the same table as the window 统计分析 shows:
//   hemlun [--home DIR] stats --by month|quarter|year|buyer|goods|vat [--from yyyy-MM-dd]
//                             [--to yyyy-MM-dd] [--seller NAME] [--xlsx FILE]
namespace statscommand {

bool isStatsCommand(const QStringList& arguments);

// Prints the table tab-separated to stdout, or writes it to the workbook; messages go to stderr.
// Returns 0 done, 1 bad arguments, 2 no database or a database error, 3 the workbook not written.
int run(const QStringList& arguments, const QString& dataFolder);

// The lines `hemlun --help` adds for the statistics.
QString usage();

} // namespace statscommand
