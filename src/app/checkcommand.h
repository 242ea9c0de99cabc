#pragma once

#include <QString>
#include <QStringList>

// The data check from the command line:
//   hemlun [--home DIR] check [--repair totals]
// One finding per line on stdout (kind, key, detail, tab-separated). With --repair totals the
// header totals are first recomputed from the lines, one line per changed invoice, and the check
// then lists what remains.
namespace checkcommand {

bool isCheckCommand(const QStringList& arguments);

// Exit status: 0 no finding, 5 findings, 1 wrong arguments, 2 the database cannot be opened or
// read, 3 the repair could not be made (nothing changed).
int run(const QStringList& arguments, const QString& dataFolder);

QString usage();

} // namespace checkcommand
