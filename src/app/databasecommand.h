#pragma once

#include <QString>
#include <QStringList>

// The database a data folder works on, from the command line:
//   hemlun [--home DIR] database status               which backend, where, which schema version
//   hemlun [--home DIR] database init                 sets our schema up in an empty database
//   hemlun [--home DIR] database copy --from FOLDER   FOLDER's DataBase.mdb into the server database
namespace databasecommand {

bool isDatabaseCommand(const QStringList& arguments);

// Exit status: 0 done (init also when the schema was already there, said so); 1 wrong arguments;
// 2 cannot connect, or refused (a database of another program, a target that is not empty, a
// source that is not ours); 3 the copy failed and nothing was written.
int run(const QStringList& arguments, const QString& dataFolder);

QString usage();

} // namespace databasecommand
