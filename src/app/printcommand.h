#pragma once

#include <QStringList>

namespace printing {
struct PrinterAccess;
}

// Batch printing from the command line, through the same jobs as the windows:
//   hemlun [--home DIR] print invoice NUMBER OUTPUT [--sample] [--background]
//   hemlun [--home DIR] print list NUMBER OUTPUT
//   hemlun [--home DIR] print calibration OUTPUT
// OUTPUT is `--pdf FILE` (as designed), `--pdf FILE --calibrated-for NAME` (as printer NAME would
// receive it) or `--printer NAME` (sent to that printer with its calibration).
namespace printcommand {

// Whether `arguments` (without the program name and --home) ask for a print command.
bool isPrintCommand(const QStringList& arguments);

// Runs it on the data folder `dataFolder`; messages go to stderr. Returns the process exit status:
// 0 done, 1 bad arguments, 2 nothing to print (unknown invoice, unreadable template, database error,
// a printer not installed, --calibrated-for a printer without stored calibration), 3 the PDF could
// not be written or the printer failed.
int run(const QStringList& arguments, const QString& dataFolder);
// The same with the printers `printers` in place of this machine's.
int run(const QStringList& arguments, const QString& dataFolder, const printing::PrinterAccess& printers);

// The usage text `hemlun --help` prints.
QString usage();

} // namespace printcommand
