#pragma once

#include <QStringList>

// Exporting invoices from the command line, to the same workbook as the browser's 导出Excel…:
//   hemlun [--home DIR] export invoices --xlsx FILE [--from yyyy-MM-dd] [--to yyyy-MM-dd]
//                                        [--number N] [--buyer TEXT]
namespace exportcommand {

// Whether `arguments` (without the program name and --home) ask for an export.
bool isExportCommand(const QStringList& arguments);

// Runs it on the data folder `dataFolder`; messages go to stderr, the summary to stdout. Returns the
// process exit status: 0 written, 1 bad arguments, 2 no database or a database error, 3 the workbook
// could not be written.
int run(const QStringList& arguments, const QString& dataFolder);

// The lines `hemlun --help` adds for the export.
QString usage();

} // namespace exportcommand
