#pragma once

#include <QStringList>

// Batch printing from the command line, through the same jobs as the windows:
//   hemlun [--home DIR] print invoice NUMBER --pdf FILE [--sample]
//   hemlun [--home DIR] print list NUMBER --pdf FILE
namespace printcommand {

// Whether `arguments` (without the program name and --home) ask for a print command.
bool isPrintCommand(const QStringList& arguments);

// Runs it on the data folder `dataFolder`; messages go to stderr. Returns the process exit status:
// 0 done, 1 bad arguments, 2 nothing to print (unknown invoice, unreadable template, database error),
// 3 the PDF could not be written.
int run(const QStringList& arguments, const QString& dataFolder);

// The usage text `hemlun --help` prints.
QString usage();

} // namespace printcommand
