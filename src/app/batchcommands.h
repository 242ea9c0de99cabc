#pragma once

#include <QString>
#include <QStringList>

// The commands that run without a window (print, export, import …): one table, so that main()
// dispatches them in one place and `hemlun --help` lists them all. A new command adds one entry
// in batchcommands.cpp.
namespace batchcommands {

struct Command {
    bool (*matches)(const QStringList& arguments);                       // arguments without --home
    int (*run)(const QStringList& arguments, const QString& dataFolder); // the exit status
    QString (*usage)();
};

// The command `arguments` ask for, or nullptr.
const Command* find(const QStringList& arguments);

// What `hemlun --help` prints.
QString usage();

} // namespace batchcommands
