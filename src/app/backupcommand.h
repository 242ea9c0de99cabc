#pragma once

#include <QString>
#include <QStringList>

// Backup and restore from the command line, through the same checks as the window:
//   hemlun [--home DIR] backup FOLDER [--overwrite]
//   hemlun [--home DIR] restore FOLDER
namespace backupcommand {

// Whether `arguments` (without the program name and --home) ask for a backup or a restore.
bool isBackupCommand(const QStringList& arguments);

// Runs it on the data folder `dataFolder`; what happened goes to stdout, failures to stderr.
// Returns the exit status: 0 done, 1 bad arguments, 2 the backup to restore is refused (incomplete,
// foreign, damaged, not matching its manifest) or there is no database to back up, 3 it cannot be
// written (also: the target holds a backup and --overwrite is missing, or the database is busy).
int run(const QStringList& arguments, const QString& dataFolder, const QString& programVersion);

// The lines `hemlun --help` adds for these commands.
QString usage();

} // namespace backupcommand
