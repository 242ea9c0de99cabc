#pragma once

#include <QStringList>

// The stock of pre-printed invoice paper from the command line:
//   hemlun [--home DIR] stock add --code CODE --from N --to N [--kind 专票|普票] [--date yyyy-MM-dd]
//   hemlun [--home DIR] stock list
//   hemlun [--home DIR] stock report --month yyyy-MM [--xlsx FILE]
namespace stockcommand {

bool isStockCommand(const QStringList& arguments);

// Prints to stdout, messages to stderr. Returns 0 done, 1 bad arguments or a roll refused, 2 no
// database or a database error, 3 the workbook not written.
int run(const QStringList& arguments, const QString& dataFolder);

// The lines `hemlun --help` adds for the stock.
QString usage();

} // namespace stockcommand
