#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

// The program's command line: `--home DIR` (or `--home=DIR`) anywhere, then the command.
namespace commandline {

struct Parsed {
    QString home;          // the --home folder; empty when not given
    QStringList arguments; // everything else, in order
};

// Splits off --home. A --home without a folder, or given twice, is an error: silently falling back
// to another data folder would print from or write into the wrong data.
Result<Parsed> parse(const QStringList& arguments);

// Whether `arguments` (without --home) are neither empty, a command, --help nor --version and so
// mistyped: the window starts only without arguments of ours. Qt's own options (one dash: -platform,
// -style …) are left to Qt.
bool isMistyped(const QStringList& arguments, bool isCommand);

} // namespace commandline
