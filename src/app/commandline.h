#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line: `--home DIR` (or `--home=DIR`) anywhere, then the command; a command
// on a server database may also be given `--user NAME` and `--lock-wait SECONDS` anywhere.
namespace commandline {

struct Parsed {
    QString home;          // the --home folder; empty when not given
    QStringList arguments; // everything else, in order
    QString user;          // --user: the account a command connects as; empty when not given
    std::optional<int> lockWaitSeconds; // --lock-wait
};

// Splits off --home, --user and --lock-wait. Each may be given once; a --lock-wait that is no whole
// number of seconds from 1 to 86400 is an error. A --home without a folder, or given twice, is an error: silently falling back
// to another data folder would print from or write into the wrong data.
Result<Parsed> parse(const QStringList& arguments);

// Whether `arguments` (without --home) are neither empty, a command, --help nor --version and so
// mistyped: the window starts only without arguments of ours. Qt's own options (one dash: -platform,
// -style …) are left to Qt.
bool isMistyped(const QStringList& arguments, bool isCommand);

} // namespace commandline
