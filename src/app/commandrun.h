#pragma once

#include "base/result.h"
#include "store/database.h"

#include <QString>
#include <QTextStream>
#include <memory>

// What every command that runs without a window shares: where it writes, how it fails (a message on
// standard error and its exit status) and the one way it opens its data folder's database.
namespace commandrun {

// Standard output and standard error, one stream each for the whole run, so that what a command
// says comes out in the order it said it.
QTextStream& out();
QTextStream& err();

// Says `message` on standard error and gives back `status`: `return fail(2, …)`.
int fail(int status, const QString& message);

// A wrong use of the command: `why`, then its usage, and the status 1.
int wrongUse(const QString& why, const QString& usage);

// A file the command could not write: the status 3.
int notWritten(const QString& target, const Status& why);

// How a command wants its database.
struct Opening {
    // Said when the data folder holds no database file: a command that reads never makes one. Empty
    // for one that may start a new database (a restore into a new data folder).
    QString whenMissing = {};
    // What a window kept waiting by this command is told is at work; empty: the program itself.
    QString application = {};
    // Only the data check reads a database carrying triggers or views the program did not make.
    Database::ForeignObjects foreign = Database::ForeignObjects::Refuse;
};

// The database hemlun.ini of `dataFolder` names: its DataBase.mdb or the server's database (as the
// command's account, see commandconnection).
Result<std::shared_ptr<Database>> openDatabase(const QString& dataFolder, const Opening& opening);

// What an embedded database missing from `dataFolder` is said as by the commands that read it.
QString missingDatabase(const QString& dataFolder);

} // namespace commandrun
